// The viewer's document on any card, in a DexDrive file that may end early, edited by any steps:
// an edit never adds a directory problem, a refusal changes nothing, Undo and Redo go back and
// forth between the same cards, the card is "modified" exactly when it is not the one its file
// holds, and the file's problems only ever lose the blocks an import has filled since.
//
// The input: a byte whose value says where the file ends (0: whole; n: after n * 2731 bytes of
// the image), then the image (131072 bytes, or a formatted card when the input is shorter), then
// steps, a byte saying what each does and the bytes it takes:
//   0 import: block count, name (one of a few, so that names meet)
//   1 delete: slot (-1 to 16)
//   2 restore: slot
//   3 undo
//   4 redo
//   5 take a save out: slot
// Steps past the 24th are not taken.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cardformat/card_edit.h"
#include "cardformat/container.h"
#include "fuzz_check.h"
#include "viewer/card_document.h"

namespace {

using namespace cardformat;
using fuzzcheck::Require;
using Steps = fuzzcheck::ByteStream;

constexpr std::array<const char*, 4> kNames{"BASLUS-00067DRAX00", "BASCUS-94194GT", "GT", "A"};
constexpr int kSlotSteps = 18;  // -1 to 16
constexpr int kStepKinds = 6;
constexpr int kMaxSteps = 24;
constexpr std::size_t kCutUnit = 2731;  // 48 cuts reach every block

SaveData makeSave(std::size_t blocks, std::uint8_t seed, const char* name) {
    std::vector<std::uint8_t> bytes(blocks * kBlockSize, seed);
    std::copy(kTitleMagic.begin(), kTitleMagic.end(), bytes.begin());
    return std::get<SaveData>(makeSaveData(name, std::move(bytes)));
}

bool sameBlock(const Card& a, const Card& b, int slot) {
    const auto at = static_cast<std::ptrdiff_t>(static_cast<std::size_t>(slot) * kBlockSize);
    return std::equal(a.image.begin() + at,
                      a.image.begin() + at + static_cast<std::ptrdiff_t>(kBlockSize),
                      b.image.begin() + at);
}

// The file's problems shown: those it was read with, but the blocks cut short that an edit has
// filled with other bytes.
void checkFacts(const viewer::CardDocument& document, const CardFile& read) {
    Require(document.shown().card.image == document.card().image, "the card shown is the card");
    for (const FileProblem& problem : document.shown().problems) {
        Require(
            std::find(read.problems.begin(), read.problems.end(), problem) != read.problems.end(),
            "an edit adds no problem of the file");
    }
    for (const FileProblem& problem : read.problems) {
        const bool kept =
            std::find(document.shown().problems.begin(), document.shown().problems.end(),
                      problem) != document.shown().problems.end();
        const bool filled = problem.kind == FileProblem::Kind::CutShort && problem.slot &&
                            !sameBlock(read.card, document.card(), *problem.slot);
        Require(kept == !(document.modified() && filled),
                "a problem of the file goes only once its block is written");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::size_t cut = size > 0 ? data[0] : 0;
    const ByteView rest = size > 0 ? ByteView(data + 1, size - 1) : ByteView();
    const bool wholeImage = rest.size() >= kCardImageSize;
    std::vector<std::uint8_t> image = formatCard().image;
    if (wholeImage) {
        image.assign(rest.begin(), rest.begin() + kCardImageSize);
    }
    Steps steps(wholeImage ? rest.subspan(kCardImageSize) : rest);
    if (cut != 0) {
        image.resize(std::min(kCardImageSize, std::max<std::size_t>(cut * kCutUnit, 8)));
    }
    std::vector<std::uint8_t> file(kDexHeader.begin(), kDexHeader.end());
    file.insert(file.end(), image.begin(), image.end());
    auto read = ReadCardFile(file, ".gme");
    if (!std::holds_alternative<CardFile>(read)) {
        return 0;  // its image does not begin with a card's mark
    }
    const CardFile& original = std::get<CardFile>(read);
    viewer::CardDocument document(original, "card.gme");
    Require(!document.modified() && !document.canUndo(), "a card opened is its file's");
    checkFacts(document, original);

    for (int step = 0; step < kMaxSteps && !steps.empty(); ++step) {
        const Card before = document.card();
        const bool couldUndo = document.canUndo();
        bool changed = false;
        bool refused = false;
        const int kind = steps.next() % kStepKinds;
        switch (kind) {
            case 0: {
                const std::size_t blocks = steps.next() % kMaxSaveBlocks + 1;
                const SaveData save = makeSave(blocks, static_cast<std::uint8_t>(step),
                                               kNames[steps.next() % kNames.size()]);
                const viewer::ImportReport report = document.importSaves({{save, 1}}, "other");
                changed = report.imported > 0;
                refused = report.blocked.has_value() || !changed;
                Require(!report.blocked || report.notes.empty(), "a blocked card notes no save");
                break;
            }
            case 1:
            case 2: {
                const bool deleting = kind == 1;
                const int slot = steps.next() % kSlotSteps - 1;
                const viewer::EditReport report =
                    deleting ? document.deleteSaves({slot}) : document.restoreSaves({slot});
                changed = report.done > 0;
                refused = !changed;
                Require(report.done + static_cast<int>(report.refused.size()) +
                                (report.blocked ? 1 : 0) ==
                            1,
                        "a slot is edited or refused once");
                break;
            }
            case 3: {
                const bool canRedo = document.canRedo();
                document.undo();
                if (couldUndo) {
                    Require(document.canRedo(), "what was undone can be redone");
                    document.redo();
                    Require(document.card().image == before.image, "redo gives back the card");
                    document.undo();
                } else {
                    Require(document.card().image == before.image && canRedo == document.canRedo(),
                            "nothing to undo changes nothing");
                }
                break;
            }
            case 4:
                document.redo();
                break;
            default: {
                const int slot = steps.next() % kSlotSteps - 1;
                const auto taken = document.takeSave(slot);
                Require(document.card().image == before.image, "taking a save out changes nothing");
                if (const auto* save = std::get_if<SaveData>(&taken)) {
                    const auto back = exportSave(document.card(), slot);
                    Require(
                        std::holds_alternative<SaveData>(back) && std::get<SaveData>(back) == *save,
                        "a save taken out is the save exported");
                }
                break;
            }
        }
        if (refused) {
            Require(document.card().image == before.image && document.canUndo() == couldUndo,
                    "a refusal changes nothing");
        }
        if (changed) {
            Require(document.modified() && document.canUndo() && !document.canRedo(),
                    "an edit is a step that can be undone");
            Require(directoryProblems(before.model).empty() &&
                        directoryProblems(document.card().model).empty(),
                    "only a card without directory problems is edited, and none is added");
        }
        if (!document.canUndo()) {
            Require(!document.modified() && document.card().image == original.card.image,
                    "the first step is the card the file holds");
        }
        checkFacts(document, original);
    }
    return 0;
}
