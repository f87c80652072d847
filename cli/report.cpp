#include "cli/report.h"

#include <iostream>

#include "core/output_name.h"

namespace cli {

std::string Shown(const std::filesystem::path& path) {
    std::string shown;
    for (const char c : core::PathToDisplay(path)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            shown += "\\n";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (c == '\t') {
            shown += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            constexpr char kHex[] = "0123456789ABCDEF";
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xF];
        } else {
            shown += c;
        }
    }
    return shown;
}

void Complain(const std::filesystem::path& file, const std::string& why) {
    std::cerr << "cardconv: " << Shown(file) << ": " << why << '\n';
}

}  // namespace cli
