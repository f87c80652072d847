// The crypto primitives through OpenSSL's libcrypto (EVP interface).

#include <openssl/evp.h>

#include <memory>

#include "cardformat/crypto.h"

namespace cardformat::crypto {

namespace {

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
struct DigestContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

std::optional<AesBlock> AesBlockOperation(const Aes128Key& key, const AesBlock& block,
                                          bool encrypt) {
    const std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(EVP_CIPHER_CTX_new());
    if (!context || EVP_CipherInit_ex(context.get(), EVP_aes_128_ecb(), nullptr, key.data(),
                                      nullptr, encrypt ? 1 : 0) != 1) {
        return std::nullopt;
    }
    // Without this, decrypting would look for padding in the block and refuse most of them.
    if (EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1) {
        return std::nullopt;
    }
    AesBlock out{};
    int written = 0;
    if (EVP_CipherUpdate(context.get(), out.data(), &written, block.data(),
                         static_cast<int>(block.size())) != 1 ||
        written != static_cast<int>(out.size())) {
        return std::nullopt;
    }
    int rest = 0;
    AesBlock unused{};
    if (EVP_CipherFinal_ex(context.get(), unused.data(), &rest) != 1 || rest != 0) {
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
    m_state->context.reset(EVP_MD_CTX_new());
    if (!m_state->context || EVP_DigestInit_ex(m_state->context.get(), EVP_sha1(), nullptr) != 1) {
        m_state.reset();
    }
}

Sha1::~Sha1() = default;

void Sha1::update(std::span<const std::uint8_t> bytes) {
    if (m_state && EVP_DigestUpdate(m_state->context.get(), bytes.data(), bytes.size()) != 1) {
        m_state.reset();
    }
}

std::optional<Sha1Digest> Sha1::finish() {
    if (!m_state) {
        return std::nullopt;
    }
    Sha1Digest digest{};
    unsigned int written = 0;
    const bool done = EVP_DigestFinal_ex(m_state->context.get(), digest.data(), &written) == 1 &&
                      written == digest.size();
    m_state.reset();
    if (!done) {
        return std::nullopt;
    }
    return digest;
}

}  // namespace cardformat::crypto
