/*
 * Saves a card into a card-file container. The target's extension picks a format row, and a
 * container header is built over the card's whole image with wrap options that carry the DexDrive
 * comments and a VMP seed. Header and image then go out together through WriteOutputFile. The two
 * SaveCardAs overloads differ only in the seed they pass, while SaveCardBack builds the file's own
 * header instead of choosing a format by extension. Describe turns each SaveResult into text,
 * which is empty for a completed write.
 */
#include "core/save_card.h"

#include <vector>

#include "cardformat/container.h"
#include "core/describe.h"
#include "core/file_access.h"
#include "core/output_name.h"

namespace core {

const cardformat::FormatRow* FormatNamedBy(const std::filesystem::path& name) {
    // Read without converting the name, which may not be text in any encoding.
    const std::string extension = core::AsciiExtension(name);
    // Rows are tried in table order and the first match wins, so a duplicate extension later in
    // kFormats is never chosen.
    for (const cardformat::FormatRow& row : cardformat::kFormats) {
        if (core::SameIgnoringCase(extension, row.extension)) {
            return &row;
        }
    }
    return nullptr;
}

namespace {

SaveResult SaveUnderSeed(const cardformat::Card& card, const cardformat::VmpSeed& seed,
                         const std::filesystem::path& target) {
    const cardformat::FormatRow* format = FormatNamedBy(target);
    if (format == nullptr) {
        return NoFormatNamed{};
    }
    const cardformat::WrapOptions options{card.dexComments, seed};
    std::vector<std::uint8_t> header;
    if (!cardformat::BuildContainerHeader(format->container, card.wholeImage(), options, header)) {
        return SigningFailed{};
    }
    return core::WriteOutputFile(target, header, card.wholeImage());
}

}  // namespace

SaveResult SaveCardAs(const cardformat::CardFile& file, const std::filesystem::path& target) {
    return SaveUnderSeed(file.card, file.vmpSeed, target);
}

SaveResult SaveCardAs(const cardformat::Card& card, const std::filesystem::path& target) {
    // A default-constructed VmpSeed stands in when no source file supplies one.
    return SaveUnderSeed(card, cardformat::VmpSeed{}, target);
}

SaveResult SaveCardBack(const cardformat::CardFile& file, const cardformat::Card& card,
                        const std::filesystem::path& target) {
    std::vector<std::uint8_t> header;
    if (!cardformat::BuildOwnHeader(file, card, header)) {
        return SigningFailed{};
    }
    return WriteOutputFile(target, header, card.wholeImage());
}

std::string Describe(const SaveResult& result) {
    if (const auto* written = std::get_if<core::WriteResult>(&result)) {
        return written->outcome == core::WriteOutcome::Written ? std::string()
                                                               : core::Describe(*written);
    }
    if (std::holds_alternative<NoFormatNamed>(result)) {
        return core::DescribeNoFormatNamed();
    }
    // Reached only for SigningFailed, the one alternative left, which is told as a crypto-failure
    // rejection.
    return core::Describe(cardformat::Rejection{cardformat::Rejection::Reason::CryptoFailed});
}

}  // namespace core
