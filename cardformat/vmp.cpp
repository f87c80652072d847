#include "cardformat/vmp.h"

#include <algorithm>

#include "cardformat/crypto.h"

namespace cardformat {

namespace {

using crypto::AesBlock;
using crypto::Sha1;

// The AES-128 key with which the PSP's PlayStation emulator derives a card's signing key from its
// seed; the same for every console.
constexpr crypto::Aes128Key kPs1Key{0xAB, 0x5A, 0xBC, 0x9F, 0xC1, 0xF4, 0x9D, 0xE6,
                                    0xA0, 0x51, 0xDB, 0xAE, 0xFA, 0x51, 0x88, 0x59};
// XORed into the decrypted seed to give the signing key's first 16 bytes.
constexpr AesBlock kSeedMask{0xB3, 0x0F, 0xFE, 0xED, 0xB7, 0xDC, 0x5E, 0xB7,
                             0x13, 0x3D, 0xA6, 0x0D, 0x1B, 0x6B, 0x2C, 0xDC};

// The signing key is as long as a SHA-1 digest.
using SigningKey = std::array<std::uint8_t, crypto::kSha1DigestSize>;
static_assert(kVmpSeedSize == crypto::kSha1DigestSize);
static_assert(kVmpSignatureSize == crypto::kSha1DigestSize);

constexpr std::uint8_t kInnerPad = 0x36;
constexpr std::uint8_t kOuterPad = 0x5C;

// The first 16 bytes of the seed go through AES both ways: decrypted and masked they give the key's
// first 16 bytes; the first 4 bytes of their encryption, XORed with the seed's last 4, give the
// rest.
std::optional<SigningKey> DeriveSigningKey(const VmpSeed& seed) {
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

std::array<std::uint8_t, crypto::kSha1BlockSize> PaddedKey(const SigningKey& key,
                                                           std::uint8_t pad) {
    std::array<std::uint8_t, crypto::kSha1BlockSize> padded{};
    padded.fill(pad);
    for (std::size_t i = 0; i < key.size(); ++i) {
        padded[i] ^= key[i];
    }
    return padded;
}

// HMAC-SHA1 of the file `header` + `image` with the header's signature field read as zeros.
std::optional<VmpSignature> Sign(ByteView header, ByteView image) {
    VmpSeed seed{};
    std::copy_n(header.begin() + kVmpSeedOffset, seed.size(), seed.begin());
    const std::optional<SigningKey> key = DeriveSigningKey(seed);
    if (!key) {
        return std::nullopt;
    }
    constexpr VmpSignature kZeroSignature{};
    Sha1 inner;
    inner.update(PaddedKey(*key, kInnerPad));
    inner.update(header.first(kVmpSignatureOffset));
    inner.update(kZeroSignature);
    inner.update(header.subspan(kVmpSignatureOffset + kVmpSignatureSize));
    inner.update(image);
    const std::optional<crypto::Sha1Digest> innerDigest = inner.finish();
    if (!innerDigest) {
        return std::nullopt;
    }
    Sha1 outer;
    outer.update(PaddedKey(*key, kOuterPad));
    outer.update(*innerDigest);
    return outer.finish();
}

std::uint32_t ReadLittleEndian32(ByteView bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

}  // namespace

VmpFile::VmpFile(ByteView bytes)
    : m_header(bytes.first(kVmpHeaderSize)),
      m_image(bytes.subspan(kVmpHeaderSize).first<kCardImageSize>()) {}

VmpSeed VmpFile::seed() const {
    VmpSeed seed{};
    std::copy_n(m_header.begin() + kVmpSeedOffset, seed.size(), seed.begin());
    return seed;
}

VmpSignature VmpFile::signature() const {
    VmpSignature signature{};
    std::copy_n(m_header.begin() + kVmpSignatureOffset, signature.size(), signature.begin());
    return signature;
}

std::variant<VmpFile, VmpRejection> RecogniseVmp(ByteView bytes) {
    using Reason = VmpRejection::Reason;
    if (bytes.size() >= kVmpMagicOffset + kVmpMagic.size() &&
        !std::equal(kVmpMagic.begin(), kVmpMagic.end(), bytes.begin() + kVmpMagicOffset)) {
        return VmpRejection{Reason::WrongMagic};
    }
    if (bytes.size() >= kVmpHeaderSizeOffset + kVmpHeaderSizeFieldSize) {
        const std::uint32_t headerSize = ReadLittleEndian32(bytes.subspan(kVmpHeaderSizeOffset));
        if (headerSize != kVmpHeaderSize) {
            return VmpRejection{Reason::WrongHeaderSize, headerSize};
        }
    }
    if (bytes.size() != kVmpFileSize) {
        return VmpRejection{Reason::WrongFileSize, bytes.size()};
    }
    return VmpFile(bytes);
}

std::optional<VmpSignature> ComputeVmpSignature(const VmpFile& file) {
    return Sign(file.header(), file.image());
}

VmpSignatureStatus VerifyVmpSignature(const VmpFile& file) {
    const VmpSignature stored = file.signature();
    if (std::all_of(stored.begin(), stored.end(), [](std::uint8_t byte) { return byte == 0; })) {
        return VmpSignatureStatus::Missing;
    }
    const std::optional<VmpSignature> expected = ComputeVmpSignature(file);
    if (!expected) {
        return VmpSignatureStatus::Unchecked;
    }
    return *expected == stored ? VmpSignatureStatus::Valid : VmpSignatureStatus::Wrong;
}

std::optional<VmpHeader> BuildVmpHeader(CardImageView image, const VmpSeed& seed) {
    VmpHeader header{};
    std::copy(kVmpMagic.begin(), kVmpMagic.end(), header.begin() + kVmpMagicOffset);
    for (std::size_t i = 0; i < kVmpHeaderSizeFieldSize; ++i) {
        header[kVmpHeaderSizeOffset + i] = static_cast<std::uint8_t>(kVmpHeaderSize >> (8 * i));
    }
    std::copy(seed.begin(), seed.end(), header.begin() + kVmpSeedOffset);
    const std::optional<VmpSignature> signature = Sign(header, image);
    if (!signature) {
        return std::nullopt;
    }
    std::copy(signature->begin(), signature->end(), header.begin() + kVmpSignatureOffset);
    return header;
}

std::optional<std::vector<std::uint8_t>> BuildVmpFile(CardImageView image, const VmpSeed& seed) {
    const std::optional<VmpHeader> header = BuildVmpHeader(image, seed);
    if (!header) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> file;
    file.reserve(kVmpFileSize);
    file.insert(file.end(), header->begin(), header->end());
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

}  // namespace cardformat
