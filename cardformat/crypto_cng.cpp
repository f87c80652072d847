// The crypto primitives through Windows' own CNG (bcrypt.dll): no library to ship beside the
// programs.

#include <windows.h>
// After windows.h, whose types it uses.
#include <bcrypt.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "cardformat/crypto.h"

namespace cardformat::crypto {

namespace {

bool Succeeded(NTSTATUS status) {
    return BCRYPT_SUCCESS(status);
}

class Provider {
  public:
    explicit Provider(LPCWSTR algorithm) {
        if (!Succeeded(BCryptOpenAlgorithmProvider(&m_handle, algorithm, nullptr, 0))) {
            m_handle = nullptr;
        }
    }
    ~Provider() {
        if (m_handle != nullptr) {
            BCryptCloseAlgorithmProvider(m_handle, 0);
        }
    }
    Provider(const Provider&) = delete;
    Provider& operator=(const Provider&) = delete;
    BCRYPT_ALG_HANDLE get() const { return m_handle; }

  private:
    BCRYPT_ALG_HANDLE m_handle = nullptr;
};

class Key {
  public:
    Key(const Provider& provider, const Aes128Key& secret) {
        Aes128Key copy = secret;  // the call takes a writable buffer, though it only reads it
        if (!Succeeded(BCryptGenerateSymmetricKey(provider.get(), &m_handle, nullptr, 0,
                                                  copy.data(), copy.size(), 0))) {
            m_handle = nullptr;
        }
    }
    ~Key() {
        if (m_handle != nullptr) {
            BCryptDestroyKey(m_handle);
        }
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    BCRYPT_KEY_HANDLE get() const { return m_handle; }

  private:
    BCRYPT_KEY_HANDLE m_handle = nullptr;
};

std::optional<AesBlock> AesBlockOperation(const Aes128Key& secret, const AesBlock& block,
                                          bool encrypt) {
    const Provider aes(BCRYPT_AES_ALGORITHM);
    if (aes.get() == nullptr) {
        return std::nullopt;
    }
    // CBC is CNG's default; one block in ECB is AES alone.
    wchar_t mode[] = BCRYPT_CHAIN_MODE_ECB;
    if (!Succeeded(BCryptSetProperty(aes.get(), BCRYPT_CHAINING_MODE,
                                     reinterpret_cast<PUCHAR>(mode), sizeof(mode), 0))) {
        return std::nullopt;
    }
    const Key key(aes, secret);
    if (key.get() == nullptr) {
        return std::nullopt;
    }
    AesBlock in = block;
    AesBlock out{};
    ULONG written = 0;
    // No BCRYPT_BLOCK_PADDING: one whole block in, one block out.
    const NTSTATUS status = encrypt
                                ? BCryptEncrypt(key.get(), in.data(), in.size(), nullptr, nullptr,
                                                0, out.data(), out.size(), &written, 0)
                                : BCryptDecrypt(key.get(), in.data(), in.size(), nullptr, nullptr,
                                                0, out.data(), out.size(), &written, 0);
    if (!Succeeded(status) || written != out.size()) {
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
    Provider provider{BCRYPT_SHA1_ALGORITHM};
    std::vector<UCHAR> object;  // the hash's working memory, which CNG leaves to the caller
    BCRYPT_HASH_HANDLE hash = nullptr;

    ~State() {
        if (hash != nullptr) {
            BCryptDestroyHash(hash);
        }
    }
};

Sha1::Sha1() : m_state(std::make_unique<State>()) {
    DWORD objectSize = 0;
    ULONG written = 0;
    if (m_state->provider.get() == nullptr ||
        !Succeeded(BCryptGetProperty(m_state->provider.get(), BCRYPT_OBJECT_LENGTH,
                                     reinterpret_cast<PUCHAR>(&objectSize), sizeof(objectSize),
                                     &written, 0))) {
        m_state.reset();
        return;
    }
    m_state->object.resize(objectSize);
    if (!Succeeded(BCryptCreateHash(m_state->provider.get(), &m_state->hash, m_state->object.data(),
                                    objectSize, nullptr, 0, 0))) {
        m_state->hash = nullptr;
        m_state.reset();
    }
}

Sha1::~Sha1() = default;

void Sha1::update(std::span<const std::uint8_t> bytes) {
    // A length is a ULONG, 32 bits even in 64-bit Windows.
    constexpr std::size_t kMostAtOnce = std::numeric_limits<ULONG>::max();
    while (m_state && !bytes.empty()) {
        const std::size_t count = std::min(bytes.size(), kMostAtOnce);
        // The input is declared writable but only read.
        if (!Succeeded(BCryptHashData(m_state->hash, const_cast<PUCHAR>(bytes.data()),
                                      static_cast<ULONG>(count), 0))) {
            m_state.reset();
        }
        bytes = bytes.subspan(count);
    }
}

std::optional<Sha1Digest> Sha1::finish() {
    if (!m_state) {
        return std::nullopt;
    }
    Sha1Digest digest{};
    const bool done = Succeeded(BCryptFinishHash(m_state->hash, digest.data(), digest.size(), 0));
    m_state.reset();
    if (!done) {
        return std::nullopt;
    }
    return digest;
}

}  // namespace cardformat::crypto
