#include "cardformat/vmp.h"

#include <algorithm>

#include "cardformat/ps1_signature.h"

namespace cardformat {

namespace {

static_assert(kVmpSeedSize == kSignatureSeedSize);
static_assert(kVmpSignatureSize == kSignatureSize);

// HMAC-SHA1 of the file `header` + `image` under the seed the header holds.
std::optional<VmpSignature> Sign(ByteView header, ByteView image) {
    VmpSeed seed{};
    std::copy_n(header.begin() + kVmpSeedOffset, seed.size(), seed.begin());
    return signPs1File(seed, header, kVmpSignatureOffset, image);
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
