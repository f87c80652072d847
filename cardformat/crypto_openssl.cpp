// The crypto primitives through OpenSSL's libcrypto (EVP interface). The library is opened the
// first time a primitive is asked for, not when a program starts: loading it costs a program
// about a millisecond, more than converting a card, and most runs sign and check nothing. A
// library that cannot be opened fails every call, as a failing library would.

#include <dlfcn.h>
#include <openssl/evp.h>

#include <memory>
#include <type_traits>

#include "cardformat/crypto.h"

namespace cardformat::crypto {

namespace {

// The functions used, as the library's own headers declare them.
struct Libcrypto {
    decltype(&EVP_CIPHER_CTX_new) cipherNew = nullptr;
    decltype(&EVP_CIPHER_CTX_free) cipherFree = nullptr;
    decltype(&EVP_CipherInit_ex) cipherInit = nullptr;
    decltype(&EVP_aes_128_ecb) aes128Ecb = nullptr;
    decltype(&EVP_CIPHER_CTX_set_padding) setPadding = nullptr;
    decltype(&EVP_CipherUpdate) cipherUpdate = nullptr;
    decltype(&EVP_CipherFinal_ex) cipherFinal = nullptr;
    decltype(&EVP_MD_CTX_new) digestNew = nullptr;
    decltype(&EVP_MD_CTX_free) digestFree = nullptr;
    decltype(&EVP_DigestInit_ex) digestInit = nullptr;
    decltype(&EVP_sha1) sha1 = nullptr;
    decltype(&EVP_DigestUpdate) digestUpdate = nullptr;
    decltype(&EVP_DigestFinal_ex) digestFinal = nullptr;
    bool loaded = false;
};

// The library the build was made against, by the name its file has (MEMCARD_LIBCRYPTO), opened
// once and kept open.
const Libcrypto& Library() {
    static const Libcrypto library = [] {
        Libcrypto lib;
        void* handle = dlopen(MEMCARD_LIBCRYPTO, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            return lib;
        }
        bool all = true;
        const auto bind = [handle, &all](auto& function, const char* name) {
            function =
                reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
            all = all && function != nullptr;
        };
        bind(lib.cipherNew, "EVP_CIPHER_CTX_new");
        bind(lib.cipherFree, "EVP_CIPHER_CTX_free");
        bind(lib.cipherInit, "EVP_CipherInit_ex");
        bind(lib.aes128Ecb, "EVP_aes_128_ecb");
        bind(lib.setPadding, "EVP_CIPHER_CTX_set_padding");
        bind(lib.cipherUpdate, "EVP_CipherUpdate");
        bind(lib.cipherFinal, "EVP_CipherFinal_ex");
        bind(lib.digestNew, "EVP_MD_CTX_new");
        bind(lib.digestFree, "EVP_MD_CTX_free");
        bind(lib.digestInit, "EVP_DigestInit_ex");
        bind(lib.sha1, "EVP_sha1");
        bind(lib.digestUpdate, "EVP_DigestUpdate");
        bind(lib.digestFinal, "EVP_DigestFinal_ex");
        lib.loaded = all;
        return lib;
    }();
    return library;
}

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { Library().cipherFree(context); }
};
struct DigestContextFree {
    void operator()(EVP_MD_CTX* context) const { Library().digestFree(context); }
};

std::optional<AesBlock> AesBlockOperation(const Aes128Key& key, const AesBlock& block,
                                          bool encrypt) {
    const Libcrypto& lib = Library();
    if (!lib.loaded) {
        return std::nullopt;
    }
    const std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(lib.cipherNew());
    if (!context || lib.cipherInit(context.get(), lib.aes128Ecb(), nullptr, key.data(), nullptr,
                                   encrypt ? 1 : 0) != 1) {
        return std::nullopt;
    }
    // Without this, decrypting would look for padding in the block and refuse most of them.
    if (lib.setPadding(context.get(), 0) != 1) {
        return std::nullopt;
    }
    AesBlock out{};
    int written = 0;
    if (lib.cipherUpdate(context.get(), out.data(), &written, block.data(),
                         static_cast<int>(block.size())) != 1 ||
        written != static_cast<int>(out.size())) {
        return std::nullopt;
    }
    int rest = 0;
    AesBlock unused{};
    if (lib.cipherFinal(context.get(), unused.data(), &rest) != 1 || rest != 0) {
        return std::nullopt;
    }
    return out;
}

}  // namespace

std::optional<AesBlock> Aes128EncryptBlock(const Aes128Key& key, const AesBlock& block) {
    return AesBlockOperation(key, block, true);
}

std::optional<AesBlock> Aes128DecryptBlock(const Aes128Key& key, const AesBlock& block) {
    return AesBlockOperation(key, block, false);
}

struct Sha1::State {
    std::unique_ptr<EVP_MD_CTX, DigestContextFree> context;
};

Sha1::Sha1() : m_state(std::make_unique<State>()) {
    const Libcrypto& lib = Library();
    if (!lib.loaded) {
        m_state.reset();
        return;
    }
    m_state->context.reset(lib.digestNew());
    if (!m_state->context || lib.digestInit(m_state->context.get(), lib.sha1(), nullptr) != 1) {
        m_state.reset();
    }
}

Sha1::~Sha1() = default;

void Sha1::update(std::span<const std::uint8_t> bytes) {
    if (m_state &&
        Library().digestUpdate(m_state->context.get(), bytes.data(), bytes.size()) != 1) {
        m_state.reset();
    }
}

std::optional<Sha1Digest> Sha1::finish() {
    if (!m_state) {
        return std::nullopt;
    }
    Sha1Digest digest{};
    unsigned int written = 0;
    const bool done = Library().digestFinal(m_state->context.get(), digest.data(), &written) == 1 &&
                      written == digest.size();
    m_state.reset();
    if (!done) {
        return std::nullopt;
    }
    return digest;
}

}  // namespace cardformat::crypto
