#pragma once

// The files one save travels in, recognised by what they hold: the extension of the file's name
// only breaks a tie. Each layout is a reader/writer pair of its own (mcs_file.h,
// action_replay_file.h, psv_file.h, raw_save_file.h); this is where they meet.
//
// A whole card given where a save is expected is not a save file: a caller tries the card reader
// first (card_file.h) and asks here only when that fails.

#include <array>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "cardformat/ps1_signature.h"
#include "cardformat/psv_file.h"
#include "cardformat/save_data.h"

namespace cardformat {

enum class SaveLayout { Mcs, ActionReplay, Psv, Raw };

// The values index kSaveFormats.
enum class SaveFormat { Mcs, Ps1, Psx, Mcb, Mcx, Pda, Psv, Raw };

struct SaveFormatRow {
    SaveFormat format;
    std::string_view name;       // as a command line names it: "mcs"
    std::string_view extension;  // with its dot, as a file written takes it; none for raw
    SaveLayout layout;
};

inline constexpr std::array<SaveFormatRow, 8> kSaveFormats{{
    {SaveFormat::Mcs, "mcs", ".mcs", SaveLayout::Mcs},
    {SaveFormat::Ps1, "ps1", ".ps1", SaveLayout::Mcs},
    {SaveFormat::Psx, "psx", ".psx", SaveLayout::ActionReplay},
    {SaveFormat::Mcb, "mcb", ".mcb", SaveLayout::ActionReplay},
    {SaveFormat::Mcx, "mcx", ".mcx", SaveLayout::ActionReplay},
    {SaveFormat::Pda, "pda", ".pda", SaveLayout::ActionReplay},
    {SaveFormat::Psv, "psv", ".psv", SaveLayout::Psv},
    {SaveFormat::Raw, "raw", "", SaveLayout::Raw},
}};

constexpr const SaveFormatRow& saveFormatRow(SaveFormat format) {
    return kSaveFormats[static_cast<std::size_t>(format)];
}

// The bytes a file in `layout` holds before its first block; none for a raw save.
std::size_t headerSize(SaveLayout layout);

// The format a command line names ("mcs", "psv", ...); nullptr for none.
const SaveFormatRow* saveFormatNamed(std::string_view name);

// The save format a file's content shows, or none. Each layout counts what it finds: the size of
// a header and whole blocks (2), "SC" or "sc" where its first block begins (1), and its own mark:
// 0x51 or 0xA1 at 0 for MCS (1), "\0VSP" for .psv (4). The highest count wins; a tie goes to the
// layout the extension of `fileName` names (a raw save's ".srm", ".sav", ".bin" and ".raw"
// included), then in the order .psv, MCS, 54-byte header, raw.
// Within a layout the extension picks the row (".ps1" rather than ".mcs"), else its first row.
// A format named need not read as a save: readSaveFile says why not.
std::optional<SaveFormat> detectSaveFormat(ByteView file, std::string_view fileName);

struct SaveFileRead {
    SaveData save;
    SaveFormat format;
    // A .psv's: whether its signature matches its bytes, a fact to warn of, not a refusal.
    std::optional<VmpSignatureStatus> signature;
};

struct SaveFileRefusal {
    // The format the content shows; none when it shows none, and `why` is then WrongSize.
    std::optional<SaveFormat> format;
    SaveRefusal why;

    friend bool operator==(const SaveFileRefusal&, const SaveFileRefusal&) = default;
};

// The save a file holds, in the format detectSaveFormat finds. `fileName` is the file's name
// without its folder: it names a raw save.
std::variant<SaveFileRead, SaveFileRefusal> readSaveFile(ByteView file, std::string_view fileName);

// The file of `save` in `format`; a .psv is signed under `psvSeed`. Empty only when the crypto
// library fails for a .psv.
std::optional<std::vector<std::uint8_t>> writeSaveFile(const SaveData& save, SaveFormat format,
                                                       const SignatureSeed& psvSeed = kPsvSeed);

}  // namespace cardformat
