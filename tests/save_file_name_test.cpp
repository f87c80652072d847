// The names of exported save files, under both systems' rules, and the save's name a raw file's
// name gives.

#include "cardformat/save_file_name.h"

#include <gtest/gtest.h>

#include "cardformat/psv_file.h"
#include "cardformat/raw_save_file.h"
#include "test_save.h"

namespace {

using cardformat::FileNameRules;
using cardformat::SaveFormat;
using cardformat::UnfitFileName;
using Reason = UnfitFileName::Reason;

struct NameCase {
    std::string save;
    SaveFormat format;
    FileNameRules rules;
    std::variant<std::string, UnfitFileName> expected;
};

TEST(SaveFileName, IsTheSavesNameMadeToStandInAFileName) {
    constexpr auto kPosix = FileNameRules::Posix;
    constexpr auto kWindows = FileNameRules::Windows;
    const NameCase cases[] = {
        {"BASLUS-00067DRAX00", SaveFormat::Mcs, kPosix, "BASLUS-00067DRAX00.mcs"},
        {"BASLUS-00067DRAX00", SaveFormat::Ps1, kWindows, "BASLUS-00067DRAX00.ps1"},
        {"BASLUS-00067DRAX00", SaveFormat::Pda, kPosix, "BASLUS-00067DRAX00.pda"},
        {"BASLUS-00067DRAX00", SaveFormat::Raw, kWindows, "BASLUS-00067DRAX00"},
        {"BASLUS-01105SYSTEM", SaveFormat::Psv, kPosix, "BASLUS-0110553595354454D.PSV"},
        {"BASLUS-00958GS2-7", SaveFormat::Psv, kPosix, "BASLUS-009584753322D37.PSV"},
        {"BESLES-00477", SaveFormat::Psv, kPosix, "BESLES-00477.PSV"},
        {"GT", SaveFormat::Psv, kPosix, "GT.PSV"},
        // The rest of a .psv's name is hexadecimal, whatever it holds.
        {"BA/LUS-00067a/b", SaveFormat::Psv, kPosix, "BA_LUS-00067612F62.PSV"},
        {"G03u1@LA/1", SaveFormat::Mcs, kPosix, "G03u1@LA_1.mcs"},
        {"A\\B:C*D?E\"F<G>H|I", SaveFormat::Mcs, kPosix, "A\\B:C*D?E\"F<G>H|I.mcs"},
        {"A\\B:C*D?E\"F<G>H|I", SaveFormat::Mcs, kWindows, "A_B_C_D_E_F_G_H_I.mcs"},
        {"A\x01"
         "B\x1F"
         "C\x7F",
         SaveFormat::Mcb, kPosix, "A_B_C_.mcb"},
        {"..", SaveFormat::Mcs, kPosix, "...mcs"},
        {"CON", SaveFormat::Mcs, kPosix, "CON.mcs"},
        {"CON", SaveFormat::Mcs, kWindows, "CON_.mcs"},
        {"con.x", SaveFormat::Mcx, kWindows, "con_.x.mcx"},
        {"COM1", SaveFormat::Ps1, kWindows, "COM1_.ps1"},
        {"LPT9 ", SaveFormat::Psx, kWindows, "LPT9_ .psx"},
        {"COM0", SaveFormat::Ps1, kWindows, "COM0.ps1"},
        {"CONSOLE", SaveFormat::Ps1, kWindows, "CONSOLE.ps1"},
        {"A/B", SaveFormat::Raw, kPosix, UnfitFileName{Reason::Character, '/'}},
        {"A:B", SaveFormat::Raw, kPosix, "A:B"},
        {"A:B", SaveFormat::Raw, kWindows, UnfitFileName{Reason::Character, ':'}},
        {"A\tB", SaveFormat::Raw, kPosix, UnfitFileName{Reason::Character, '\t'}},
        {".", SaveFormat::Raw, kPosix, UnfitFileName{Reason::DotName}},
        {"..", SaveFormat::Raw, kWindows, UnfitFileName{Reason::DotName}},
        {"...", SaveFormat::Raw, kPosix, "..."},
        {"nul", SaveFormat::Raw, kWindows, UnfitFileName{Reason::DeviceName}},
        {"AUX.SAVE", SaveFormat::Raw, kWindows, UnfitFileName{Reason::DeviceName}},
        {"nul", SaveFormat::Raw, kPosix, "nul"},
        {"SAVE.", SaveFormat::Raw, kWindows, UnfitFileName{Reason::TrailingDotOrSpace}},
        {"SAVE ", SaveFormat::Raw, kWindows, UnfitFileName{Reason::TrailingDotOrSpace}},
        {"SAVE.", SaveFormat::Raw, kPosix, "SAVE."},
        {"GT.srm", SaveFormat::Raw, kPosix, UnfitFileName{Reason::ReadsAsAnother}},
        {"MY BASLUS-00067", SaveFormat::Raw, kPosix, UnfitFileName{Reason::ReadsAsAnother}},
        {"GT.srm", SaveFormat::Mcs, kPosix, "GT.srm.mcs"},
    };
    for (const NameCase& c : cases) {
        const auto name =
            cardformat::saveFileName(testsupport::MakeSave(c.save, 1), c.format, c.rules);
        EXPECT_EQ(name, c.expected) << c.save << " as " << cardformat::saveFormatRow(c.format).name
                                    << (c.rules == kWindows ? " on Windows" : "");
    }
}

TEST(SaveFileName, Ps3NameOfASaveOfTwelveCharactersOrFewerIsTheName) {
    EXPECT_EQ(cardformat::ps3FileName("BASCUS-94194"), "BASCUS-94194.PSV");
    EXPECT_EQ(cardformat::ps3FileName("BASCUS-94194\xFF"), "BASCUS-94194FF.PSV");
}

TEST(RawSaveName, ComesFromTheFileName) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"BASLUS-00067DRAX00", "BASLUS-00067DRAX00"},
        {"gran-turismo.26537-BASCUS-94194GT.srm", "BASCUS-94194GT"},
        {"BASLUS-00958GS2-7.SAV", "BASLUS-00958GS2-7"},
        {"BISLPSP91154BEST0400.bin", "BISLPSP91154BEST0400"},
        {"copy of BESCES-00984GT-and-a-long-tail.raw", "BESCES-00984GT-and-a"},
        // Only the last of the extensions goes.
        {"BASLUS-01105SYSTEM.bin.srm", "BASLUS-01105SYSTEM.b"},
        {"BASLUS-01105SYSTEM.mcs", "BASLUS-01105SYSTEM.m"},
        // No product code: four digits, a region of none, lower case.
        {"BASLUS-0006.srm", "BASLUS-0006"},
        {"BCSLUS-00067", "BCSLUS-00067"},
        {"baslus-00067drax00", "baslus-00067drax00"},
        {"my save.srm", "my save"},
        {"exactly-twenty-chars", "exactly-twenty-chars"},
        {"a-name-of-twenty-one!", std::nullopt},
        {".srm", std::nullopt},
        {"", std::nullopt},
        {"\xE3\x82\xBB\xE3\x83\xBC\xE3\x83\x96.srm", std::nullopt},
    };
    for (const auto& [fileName, expected] : cases) {
        EXPECT_EQ(cardformat::saveNameFromFileName(fileName), expected) << fileName;
    }
}

}  // namespace
