// What a file given where a save is expected brings, whatever its bytes and its name: the input's
// first byte is the length of the file's name that follows it, the rest is the file. A card file
// brings each save in use on it, in slot order, or says why it leaves one out; a save file its
// one save; anything else is refused for what it is not. Every save brought goes on a formatted
// card and comes back out the same. A file that is no card is said to hold a save just where the
// save readers find one.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "cardformat/card_edit.h"
#include "cardformat/card_layout.h"
#include "core/open_card.h"
#include "core/output_name.h"
#include "core/save_transfer.h"
#include "fuzz_save_check.h"

namespace {

// A file that is no card is said to hold a save when the save readers read one from it, or
// when it is a raw save whose name its file's name does not give; the save has from 1 to 15
// blocks, all in the file.
void CheckSighting(cardformat::ByteView file, const std::string& name,
                   cardformat::Unrecognised unrecognised) {
    using fuzzcheck::Require;
    core::LookForSave(unrecognised, file, std::filesystem::path(name));
    const auto read = cardformat::readSaveFile(file, name);
    const auto* refusal = std::get_if<cardformat::SaveFileRefusal>(&read);
    const bool unnamedRaw = refusal != nullptr && refusal->format == cardformat::SaveFormat::Raw &&
                            refusal->why.kind == cardformat::SaveRefusal::Kind::Unnamable;
    Require(unrecognised.save.has_value() == (refusal == nullptr || unnamedRaw),
            "a save is seen where the save readers find one");
    if (unrecognised.save) {
        const int blocks = unrecognised.save->blocks;
        Require(blocks >= 1 && blocks <= 15 &&
                    static_cast<std::size_t>(blocks) * cardformat::kBlockSize <= file.size(),
                "a save seen has from 1 to 15 blocks, all in the file");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace cardformat;
    using fuzzcheck::Require;
    if (size == 0) {
        return 0;
    }
    const std::size_t nameLength = std::min<std::size_t>(data[0], size - 1);
    const std::string name(reinterpret_cast<const char*>(data + 1), nameLength);
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos) {
        return 0;  // a file's own name holds neither
    }
    const ByteView file(data + 1 + nameLength, size - 1 - nameLength);

    const auto brought = core::SaveSourceOf(file, name);
    const auto card = ReadCardFile(file, core::AsciiExtension(name));
    if (const auto* unrecognised = std::get_if<Unrecognised>(&card)) {
        CheckSighting(file, name, *unrecognised);
    }
    if (const auto* refusal = std::get_if<SaveFileRefusal>(&brought)) {
        Require(!std::holds_alternative<CardFile>(card), "a card file is never refused");
        const auto direct = readSaveFile(file, name);
        Require(std::holds_alternative<SaveFileRefusal>(direct) &&
                    std::get<SaveFileRefusal>(direct) == *refusal,
                "a file that is no card is refused as the save readers refuse it");
        return 0;
    }
    const core::SaveSource& source = std::get<core::SaveSource>(brought);
    Require(source.container.has_value() == std::holds_alternative<CardFile>(card),
            "a card file is read as a card first");
    Require(source.container.has_value() != source.format.has_value(),
            "a file is a card or a save file");
    if (const auto* read = std::get_if<CardFile>(&card)) {
        std::vector<int> inUse;
        for (const Save& save : read->card.model.saves) {
            if (!save.deleted) {
                inUse.push_back(save.slot);
            }
        }
        std::vector<int> accounted;
        for (const core::SourcedSave& save : source.saves) {
            accounted.push_back(*save.slot);
        }
        for (const core::SaveLeftOut& left : source.leftOut) {
            accounted.push_back(left.slot);
        }
        std::sort(accounted.begin(), accounted.end());
        Require(accounted == inUse, "a card brings or leaves out each save in use, once");
        Require(std::is_sorted(source.saves.begin(), source.saves.end(),
                               [](const core::SourcedSave& a, const core::SourcedSave& b) {
                                   return *a.slot < *b.slot;
                               }),
                "a card's saves come in slot order");
        Require(!source.psvSignature, "a card is no .psv");
    } else {
        Require(source.saves.size() == 1 && !source.saves[0].slot && source.leftOut.empty(),
                "a save file brings its one save");
        Require(!source.psvSignature || *source.format == SaveFormat::Psv,
                "only a .psv has a signature to warn of");
    }
    for (const core::SourcedSave& save : source.saves) {
        fuzzcheck::CheckSave(save.save);
        const auto imported = importSave(formatCard(), save.save);
        Require(std::holds_alternative<Imported>(imported), "any save goes on a formatted card");
        const Imported& onCard = std::get<Imported>(imported);
        Require(exportSave(onCard.card, onCard.slot) ==
                    std::variant<SaveData, ExportRefusal>(save.save),
                "a save brought comes back out the same");
    }
    return 0;
}
