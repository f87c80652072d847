// The bash completion and the manual page name cardconv's commands and options as its table does:
// a command added to the table and not to them, or an option, fails here.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "cli/command_line.h"
#include "reader/card_transfer.h"

namespace {

std::string Read(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

const cli::OptionRow& RowOf(cli::Option option) {
    const auto options = cli::Options();
    return *std::find_if(options.begin(), options.end(),
                         [option](const cli::OptionRow& row) { return row.option == option; });
}

TEST(CommandTable, CompletionOffersEveryCommandAndItsOptions) {
    const std::string script = Read(MEMCARD_COMPLETION);
    ASSERT_FALSE(script.empty()) << MEMCARD_COMPLETION;

    std::smatch first;
    ASSERT_TRUE(std::regex_search(script, first,
                                  std::regex(R"re(cword -eq 1 \]\]; then\s+[^"]*"([^"]*)")re")));
    std::set<std::string> commands{"help", "--help", "--version"};
    for (const cli::CommandRow& row : cli::Commands()) {
        commands.insert(std::string(row.name));
    }
    EXPECT_EQ(Words(first[1]), commands);

    for (const cli::CommandRow& row : cli::Commands()) {
        std::smatch line;
        const std::regex options("\\n\\s*" + std::string(row.name) + "\\) options=\"([^\"]*)\"");
        ASSERT_TRUE(std::regex_search(script, line, options)) << row.name;
        std::set<std::string> expected{"--help", "--"};
        for (const cli::OptionUse& use : row.options) {
            const cli::OptionRow& option = RowOf(use.option);
            expected.insert(std::string(option.longName));
            if (!option.shortName.empty()) {
                expected.insert(std::string(option.shortName));
            }
        }
        EXPECT_EQ(Words(line[1]), expected) << row.name;
    }
}

TEST(CommandTable, ManualPageShowsEveryCommand) {
    const std::string page = Read(MEMCARD_MAN_PAGE);
    ASSERT_FALSE(page.empty()) << MEMCARD_MAN_PAGE;
    const std::size_t synopsis = page.find(".SH SYNOPSIS");
    const std::size_t description = page.find(".SH DESCRIPTION");
    ASSERT_LT(synopsis, description);
    const std::string shown = page.substr(synopsis, description - synopsis);
    std::set<std::string> listed;
    const std::regex command(R"(\n\.B cardconv (\S+))");
    for (auto it = std::sregex_iterator(shown.begin(), shown.end(), command);
         it != std::sregex_iterator(); ++it) {
        listed.insert((*it)[1]);
    }
    std::set<std::string> commands;
    for (const cli::CommandRow& row : cli::Commands()) {
        commands.insert(std::string(row.name));
        EXPECT_NE(page.find(".B " + std::string(row.name) + "\n"), std::string::npos)
            << "no paragraph names " << row.name;
    }
    EXPECT_EQ(listed, commands);
}

// The bounds a person reads are the ones the reader layer keeps.
TEST(CommandTable, ManualPageSaysHowOftenAFrameIsTried) {
    const std::string page = Read(MEMCARD_MAN_PAGE);
    EXPECT_NE(page.find("up to " + std::to_string(reader::kFrameTries) + " times in all"),
              std::string::npos);
    EXPECT_NE(page.find("written again up to " + std::to_string(reader::kRewrites) + " times"),
              std::string::npos);
}

}  // namespace
