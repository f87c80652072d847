/*
 * Reads a source whole into the run's reused buffer, lets cardformat recognise a card by its
 * content, and, where no card is recognised, checks whether the bytes are a single save instead.
 * OpenCardFile hands back the card, the ReadResult of a failed read, or the Unrecognised result,
 * which carries a save sighting when LookForSave found one.
 */
#include "core/open_card.h"

#include "cardformat/save_file.h"
#include "core/file_access.h"
#include "core/output_name.h"

namespace core {

void LookForSave(cardformat::Unrecognised& unrecognised, cardformat::ByteView file,
                 const std::filesystem::path& path) {
    const auto read = cardformat::readSaveFile(file, PathToDisplay(path.filename()));
    if (const auto* save = std::get_if<cardformat::SaveFileRead>(&read)) {
        unrecognised.save =
            cardformat::SaveSighting{save->save.name(), static_cast<int>(save->save.blockCount())};
        return;
    }
    // A raw save under a name that does not say the save's is a save all the same: import says
    // how to name it.
    const auto& refusal = std::get<cardformat::SaveFileRefusal>(read);
    // A raw save of 2.5 blocks counts as 2, as the division drops the remainder. The name is left
    // empty for import to supply.
    if (refusal.format == cardformat::SaveFormat::Raw &&
        refusal.why.kind == cardformat::SaveRefusal::Kind::Unnamable) {
        unrecognised.save =
            cardformat::SaveSighting{{}, static_cast<int>(file.size() / cardformat::kBlockSize)};
    }
}

OpenedCard OpenCardFile(const std::filesystem::path& path, std::vector<std::uint8_t>& buffer) {
    const ReadResult read = ReadSourceFile(path, buffer);
    if (read.outcome != ReadOutcome::Read) {
        return read;
    }
    auto card = cardformat::ReadCardFile(buffer, AsciiExtension(path));
    if (auto* unrecognised = std::get_if<cardformat::Unrecognised>(&card)) {
        LookForSave(*unrecognised, buffer, path);
        return *unrecognised;
    }
    return std::move(std::get<cardformat::CardFile>(card));
}

}  // namespace core
