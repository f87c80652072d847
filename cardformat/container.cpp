#include "cardformat/container.h"

#include <algorithm>
#include <cstring>

namespace cardformat {

// A container's row names what its files begin with at their first byte.
static_assert(kVmpMagicOffset == 0);

namespace {

bool BeginsWith(ByteView bytes, std::size_t offset, ByteView prefix) {
    // An empty prefix (a bare image's row has no magic) may have no bytes behind it at all.
    return prefix.empty() ||
           (bytes.size() >= offset + prefix.size() &&
            std::memcmp(bytes.data() + offset, prefix.data(), prefix.size()) == 0);
}

bool BeginsWith(ByteView bytes, std::string_view prefix) {
    return BeginsWith(
        bytes, 0, ByteView(reinterpret_cast<const std::uint8_t*>(prefix.data()), prefix.size()));
}

bool ImageAt(ByteView file, std::size_t offset) {
    return BeginsWith(file, offset, ImageSignature);
}

bool Recognises(const ContainerRow& row, ByteView file) {
    if (!ImageAt(file, row.imageOffset)) {
        return false;
    }
    switch (row.container) {
        case Container::Raw:
        case Container::Vgs:
            return BeginsWith(file, row.magic);
        case Container::DexDrive: {
            // Its own header, or one that a tool zeroed.
            const ByteView header = file.first(row.imageOffset);
            return BeginsWith(file, row.magic) ||
                   std::all_of(header.begin(), header.end(), [](std::uint8_t b) { return b == 0; });
        }
        case Container::Vmp: {
            if (!BeginsWith(file, row.magic)) {
                return false;
            }
            std::uint32_t headerSize = 0;
            for (std::size_t i = 0; i < kVmpHeaderSizeFieldSize; ++i) {
                headerSize |= std::uint32_t{file[kVmpHeaderSizeOffset + i]} << (8 * i);
            }
            return headerSize == kVmpHeaderSize;
        }
    }
    return false;
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool NamedFor(const ContainerRow& row, std::string_view extension) {
    return std::any_of(row.extensions.begin(), row.extensions.end(), [&](std::string_view own) {
        return own.size() == extension.size() &&
               std::equal(own.begin(), own.end(), extension.begin(),
                          [](char a, char b) { return a == Lower(b); });
    });
}

// UTF-8 without control characters but the ones a text file holds.
bool IsText(ByteView file) {
    for (std::size_t i = 0; i < file.size();) {
        const std::uint8_t lead = file[i++];
        if (lead < 0x80) {
            if ((lead < 0x20 && lead != '\t' && lead != '\n' && lead != '\r' && lead != '\f') ||
                lead == 0x7F) {
                return false;
            }
            continue;
        }
        // Lead bytes that cannot begin a character (C0, C1 and F5 up only spell too long forms or
        // code points past U+10FFFF); each continuation byte is 10xxxxxx.
        const std::size_t continuation = lead >= 0xC2 && lead <= 0xDF   ? 1
                                         : lead >= 0xE0 && lead <= 0xEF ? 2
                                         : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                                        : 0;
        if (continuation == 0 || file.size() - i < continuation) {
            return false;
        }
        for (std::size_t end = i + continuation; i < end; ++i) {
            if ((file[i] & 0xC0) != 0x80) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

std::variant<LocatedImage, Unrecognised> LocateImage(ByteView file, std::string_view extension) {
    const ContainerRow* found = nullptr;
    for (const ContainerRow& row : kContainers) {
        if (!Recognises(row, file)) {
            continue;
        }
        if (found == nullptr || (!NamedFor(*found, extension) && NamedFor(row, extension))) {
            found = &row;
        }
    }
    if (found != nullptr) {
        const std::size_t present = file.size() - found->imageOffset;
        return LocatedImage{found->container, found->imageOffset,
                            std::min(present, kCardImageSize)};
    }
    Unrecognised unrecognised;
    unrecognised.fileSize = file.size();
    unrecognised.text = IsText(file);
    for (std::size_t i = 0; i < kContainers.size(); ++i) {
        Sighting& sighting = unrecognised.looked[i];
        sighting.offset = kContainers[i].imageOffset;
        if (sighting.offset < file.size()) {
            sighting.count = std::min(sighting.bytes.size(), file.size() - sighting.offset);
            std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(sighting.offset), sighting.count,
                        sighting.bytes.begin());
        }
    }
    std::sort(unrecognised.looked.begin(), unrecognised.looked.end(),
              [](const Sighting& a, const Sighting& b) { return a.offset < b.offset; });
    return unrecognised;
}

std::optional<Container> ContainerOfExtension(std::string_view extension) {
    const auto* row = std::ranges::find_if(
        kContainers, [extension](const ContainerRow& row) { return NamedFor(row, extension); });
    return row == kContainers.end() ? std::nullopt : std::optional(row->container);
}

const FormatRow* FormatNamed(std::string_view name) {
    // People write an extension as they see it in a file name: ".GME" names the format too.
    if (name.starts_with('.')) {
        name.remove_prefix(1);
    }
    if (name.empty()) {
        return nullptr;
    }
    const auto same = [name](std::string_view own) {
        return own.size() == name.size() &&
               std::equal(own.begin(), own.end(), name.begin(),
                          [](char a, char b) { return a == Lower(b); });
    };
    const auto* row = std::ranges::find_if(
        kFormats, [&](const FormatRow& row) { return std::ranges::any_of(row.names, same); });
    return row == kFormats.end() ? nullptr : &*row;
}

VmpSource ReadVmpSource(ByteView file) {
    VmpSource source{VmpSignatureStatus::Wrong};
    const auto vmp = RecogniseVmp(file);
    if (const auto* recognised = std::get_if<VmpFile>(&vmp)) {
        source.signature = VerifyVmpSignature(*recognised);
        source.seed = recognised->seed();
    } else if (file.size() >= kVmpSeedOffset + kVmpSeedSize) {
        std::copy_n(file.begin() + kVmpSeedOffset, kVmpSeedSize, source.seed.begin());
    }
    return source;
}

ByteView DexCommentsOf(ByteView file) {
    return file.subspan(kDexCommentsOffset, kDexCommentCount * kDexCommentSize);
}

bool BuildContainerHeader(Container container, CardImageView image, const WrapOptions& options,
                          std::vector<std::uint8_t>& header) {
    switch (container) {
        case Container::Raw:
            header.clear();
            return true;
        case Container::Vgs:
            header.assign(kVgsHeader.begin(), kVgsHeader.end());
            return true;
        case Container::DexDrive:
            header.assign(kDexHeader.begin(), kDexHeader.end());
            if (options.dexComments.size() == kDexCommentCount * kDexCommentSize) {
                std::copy(options.dexComments.begin(), options.dexComments.end(),
                          header.begin() + kDexCommentsOffset);
            }
            return true;
        case Container::Vmp: {
            const auto vmp = BuildVmpHeader(image, options.vmpSeed);
            if (!vmp) {
                return false;
            }
            header.assign(vmp->begin(), vmp->end());
            return true;
        }
    }
    return false;
}

}  // namespace cardformat
