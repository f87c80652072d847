/*
 * Turns paths and other texts into one-line report forms and writes complaints to standard error.
 * Shown passes a path's display text through ShownText; the path form of Complain uses Shown and
 * then the string form. CardOrComplaint asks WhyNoCard for a reason and complains when it gets
 * one.
 */
#include "cli/report.h"

#include <iostream>

#include "core/describe.h"
#include "core/output_name.h"

namespace cli {

std::string Shown(const std::filesystem::path& path) {
    return ShownText(core::PathToDisplay(path));
}

std::string ShownText(std::string_view text) {
    std::string shown;
    for (const char c : text) {
        // Unsigned, so bytes above 0x7F, as in UTF-8 names, are not negative and pass through
        // unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            shown += "\\n";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (c == '\t') {
            shown += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            // An ESC byte, 0x1B, becomes "\x1B": high nibble 1, low nibble B.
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
    Complain(Shown(file), why);
}

void Complain(const std::string& shown, const std::string& why) {
    std::cerr << "cardconv: " << shown << ": " << why << '\n';
}

std::optional<std::string> WhyNoCard(const core::OpenedCard& opened) {
    if (const auto* read = std::get_if<core::ReadResult>(&opened)) {
        return core::Describe(*read);
    }
    if (const auto* unrecognised = std::get_if<cardformat::Unrecognised>(&opened)) {
        return core::DescribeNotACard(*unrecognised);
    }
    return std::nullopt;
}

const cardformat::CardFile* CardOrComplaint(const std::filesystem::path& file,
                                            const core::OpenedCard& opened) {
    if (const std::optional<std::string> why = WhyNoCard(opened)) {
        Complain(file, *why);
        return nullptr;
    }
    // Reached only when WhyNoCard found neither a read failure nor an unrecognised file.
    return &std::get<cardformat::CardFile>(opened);
}

}  // namespace cli
