#include "cardformat/ps1_signature.h"

#include <algorithm>

#include "cardformat/crypto.h"

namespace cardformat {

namespace {

using crypto::AesBlock;

// The AES-128 key with which the consoles' PlayStation emulators derive a file's signing key from
// its seed; the same for every console.
constexpr crypto::Aes128Key kPs1Key{0xAB, 0x5A, 0xBC, 0x9F, 0xC1, 0xF4, 0x9D, 0xE6,
                                    0xA0, 0x51, 0xDB, 0xAE, 0xFA, 0x51, 0x88, 0x59};
// XORed into the decrypted seed to give the signing key's first 16 bytes.
constexpr AesBlock kSeedMask{0xB3, 0x0F, 0xFE, 0xED, 0xB7, 0xDC, 0x5E, 0xB7,
                             0x13, 0x3D, 0xA6, 0x0D, 0x1B, 0x6B, 0x2C, 0xDC};

// The signing key is as long as a SHA-1 digest.
using SigningKey = std::array<std::uint8_t, crypto::kSha1DigestSize>;
static_assert(kSignatureSeedSize == crypto::kSha1DigestSize);
static_assert(kSignatureSize == crypto::kSha1DigestSize);

constexpr std::uint8_t kInnerPad = 0x36;
constexpr std::uint8_t kOuterPad = 0x5C;

// The first 16 bytes of the seed go through AES both ways: decrypted and masked they give the key's
// first 16 bytes; the first 4 bytes of their encryption, XORed with the seed's last 4, give the
// rest.
std::optional<SigningKey> deriveSigningKey(const SignatureSeed& seed) {
    AesBlock head{};
    std::copy_n(seed.begin(), head.size(), head.begin());
    const std::optional<AesBlock> decrypted = crypto::Aes128DecryptBlock(kPs1Key, head);
    const std::optional<AesBlock> encrypted = crypto::Aes128EncryptBlock(kPs1Key, head);
    if (!decrypted || !encrypted) {
        return std::nullopt;
    }
    SigningKey key{};
    for (std::size_t i = 0; i < head.size(); ++i) {
        key[i] = (*decrypted)[i] ^ kSeedMask[i];
    }
    for (std::size_t i = head.size(); i < key.size(); ++i) {
        key[i] = (*encrypted)[i - head.size()] ^ seed[i];
    }
    return key;
}

std::array<std::uint8_t, crypto::kSha1BlockSize> paddedKey(const SigningKey& key,
                                                           std::uint8_t pad) {
    std::array<std::uint8_t, crypto::kSha1BlockSize> padded{};
    padded.fill(pad);
    for (std::size_t i = 0; i < key.size(); ++i) {
        padded[i] ^= key[i];
    }
    return padded;
}

}  // namespace

std::optional<Signature> signPs1File(const SignatureSeed& seed, ByteView header,
                                     std::size_t signatureOffset, ByteView body) {
    const std::optional<SigningKey> key = deriveSigningKey(seed);
    if (!key) {
        return std::nullopt;
    }
    constexpr Signature kZeroSignature{};
    crypto::Sha1 inner;
    inner.update(paddedKey(*key, kInnerPad));
    inner.update(header.first(signatureOffset));
    inner.update(kZeroSignature);
    inner.update(header.subspan(signatureOffset + kSignatureSize));
    inner.update(body);
    const std::optional<crypto::Sha1Digest> innerDigest = inner.finish();
    if (!innerDigest) {
        return std::nullopt;
    }
    crypto::Sha1 outer;
    outer.update(paddedKey(*key, kOuterPad));
    outer.update(*innerDigest);
    return outer.finish();
}

}  // namespace cardformat
