// Writes the desktop entries of the selector and the six converters from the template, each
// named with its window's caption as the programs' rows give it, so that a menu and a window
// never disagree.
// Usage: desktop_entries TEMPLATE FOLDER APP_ID

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

#include "converter/profiles.h"
#include "selector/tool_selector.h"

namespace {

struct Entry {
    std::string_view program;
    std::string_view caption;
    converter::WindowIcon icon;
    bool shownInMenus;
};

std::string Filled(std::string text, std::string_view place, std::string_view value) {
    for (auto at = text.find(place); at != std::string::npos;
         at = text.find(place, at + value.size())) {
        text.replace(at, place.size(), value);
    }
    return text;
}

bool Write(const std::string& entryTemplate, const std::string& folder, const std::string& appId,
           const Entry& entry) {
    const std::string icon =
        appId + (entry.icon == converter::WindowIcon::DexDriveMark ? ".dexdrive" : ".player");
    std::string text = Filled(entryTemplate, "@ENTRY_NAME@", entry.caption);
    text = Filled(text, "@ENTRY_EXEC@", entry.program);
    text = Filled(text, "@ENTRY_ICON@", icon);
    text = Filled(text, "@ENTRY_GENERIC@", "Memory Card Converter");
    text = Filled(text, "@ENTRY_COMMENT@",
                  entry.shownInMenus
                      ? "Choose a PlayStation memory-card conversion and start its converter"
                      : "Convert PlayStation memory-card files");
    // The converters are started from the selector; the menu shows the selector only.
    text = Filled(text, "@ENTRY_NO_DISPLAY@", entry.shownInMenus ? "false" : "true");
    const std::string path = folder + "/" + appId + "." + std::string(entry.program) + ".desktop";
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out) {
        std::cerr << "desktop_entries: cannot write " << path << '\n';
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "Usage: desktop_entries TEMPLATE FOLDER APP_ID\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string entryTemplate{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
    if (!in || entryTemplate.empty()) {
        std::cerr << "desktop_entries: cannot read " << argv[1] << '\n';
        return 1;
    }
    bool written = Write(entryTemplate, argv[2], argv[3],
                         {"quillane", selector::kCaption, converter::WindowIcon::Player, true});
    for (const converter::ConverterProfile& profile : converter::kConverterProfiles) {
        written = Write(entryTemplate, argv[2], argv[3],
                        {profile.program, profile.caption, profile.icon, false}) &&
                  written;
    }
    return written ? 0 : 1;
}
