// The six converters as the build lists them (their programs, and the icon each file shows) are
// the programs of the rows, in the same order, and the card files it registers are those the
// suite reads; the selector starts each row's program for its pair.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cardformat/container.h"
#include "converter/profiles.h"
#include "selector/tool_selector.h"

namespace {

TEST(ProgramTable, TheBuildsListIsTheRows) {
    std::istringstream listed(MEMCARD_CONVERTERS);
    std::vector<std::string> entries;
    for (std::string entry; listed >> entry;) {
        entries.push_back(entry);
    }
    ASSERT_EQ(entries.size(), converter::kConverterProfiles.size()) << MEMCARD_CONVERTERS;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const converter::ConverterProfile& row = converter::kConverterProfiles[i];
        const char icon = row.icon == converter::WindowIcon::DexDriveMark ? 'a' : 'b';
        EXPECT_EQ(entries[i], std::string(row.program) + ":" + icon);
    }
}

// The system is told of the card files the suite reads by name: every container's extensions.
TEST(ProgramTable, TheBuildsCardExtensionsAreTheContainers) {
    std::istringstream listed(MEMCARD_CARD_EXTENSIONS);
    std::vector<std::string> built;
    for (std::string extension; listed >> extension;) {
        built.push_back(extension);
    }
    std::vector<std::string> read;
    for (const cardformat::ContainerRow& row : cardformat::kContainers) {
        read.insert(read.end(), row.extensions.begin(), row.extensions.end());
    }
    EXPECT_EQ(built, read);
}

// Every pair starts the program whose row converts that pair, and every program is started by
// exactly one pair.
TEST(LaunchTable, EveryPairStartsTheProgramThatConvertsIt) {
    int cells = 0;
    for (int source = 0; source < selector::kToggleCount; ++source) {
        for (int target = 0; target < selector::kToggleCount; ++target) {
            const std::string_view program = selector::kLaunchTable[source][target];
            if (source == target) {
                EXPECT_TRUE(program.empty());
                continue;
            }
            const converter::ConverterProfile* profile = converter::FindProfile(program);
            ASSERT_NE(profile, nullptr) << program;
            EXPECT_EQ(static_cast<int>(profile->source), source) << program;
            EXPECT_EQ(static_cast<int>(profile->target), target) << program;
            ++cells;
        }
    }
    EXPECT_EQ(cells, static_cast<int>(converter::kConverterProfiles.size()));
}

}  // namespace
