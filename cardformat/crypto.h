#pragma once

// The two primitives the .vmp signature is built from, taken from the system's crypto library:
// OpenSSL's libcrypto on Linux, CNG (bcrypt.dll) on Windows. CMake compiles exactly one of
// crypto_openssl.cpp and crypto_cng.cpp; this header is all the rest of the code sees of either.
// A library call that fails gives an empty value, never an exception.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace cardformat::crypto {

inline constexpr std::size_t kAesBlockSize = 16;
inline constexpr std::size_t kAes128KeySize = 16;
inline constexpr std::size_t kSha1DigestSize = 20;
// The block SHA-1 consumes its input in; HMAC pads its key to this length.
inline constexpr std::size_t kSha1BlockSize = 64;

using AesBlock = std::array<std::uint8_t, kAesBlockSize>;
using Aes128Key = std::array<std::uint8_t, kAes128KeySize>;
using Sha1Digest = std::array<std::uint8_t, kSha1DigestSize>;

// One 16-byte block through AES-128 alone (ECB: no chaining, no padding).
std::optional<AesBlock> Aes128EncryptBlock(const Aes128Key& key, const AesBlock& block);
std::optional<AesBlock> Aes128DecryptBlock(const Aes128Key& key, const AesBlock& block);

// SHA-1 over bytes given in any number of pieces, so that a file need not be put together in one
// buffer first.
class Sha1 {
  public:
    Sha1();
    ~Sha1();
    Sha1(const Sha1&) = delete;
    Sha1& operator=(const Sha1&) = delete;

    void update(std::span<const std::uint8_t> bytes);
    // The digest of everything given so far; empty when any library call failed. The hash is
    // used up: later calls of update() and finish() are ignored and give an empty value.
    std::optional<Sha1Digest> finish();

  private:
    struct State;  // the library's hash object
    std::unique_ptr<State> m_state;
};

}  // namespace cardformat::crypto
