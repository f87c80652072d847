/*
 * Turns the reader layer's error values into one English line each and supplies the layer's error
 * category. Describe on a ReaderError visits the variant and hands frame and link failures to
 * their own overloads. A WrongReader's raw answer is shown as text or hex, and it is named when
 * its opening bytes match a known reader. Hex and Shown format bytes with snprintf into small
 * fixed buffers.
 */
#include "reader/reader_error.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "reader/protocol.h"

namespace reader {

namespace {

// Printable ASCII, shown as text.
constexpr std::uint8_t kFirstPrintable = 0x20;
constexpr std::uint8_t kLastPrintable = 0x7E;

// Only the low byte is shown, so -1 prints as "0xFF". The 8 chars hold "0x", two digits and the
// terminator.
std::string Hex(int value) {
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "0x%02X", static_cast<unsigned>(value) & 0xFFu);
    return text.data();
}

bool BeginsWith(const std::vector<std::uint8_t>& bytes, std::string_view text) {
    return bytes.size() >= text.size() && std::equal(text.begin(), text.end(), bytes.begin());
}

// The answer as text when it is all printable, else as hex bytes.
std::string Shown(const std::vector<std::uint8_t>& answer) {
    // An empty answer counts as printable and shows as a pair of quotes.
    const bool printable = std::all_of(answer.begin(), answer.end(), [](std::uint8_t byte) {
        return byte >= kFirstPrintable && byte <= kLastPrintable;
    });
    // Built by appending: GCC 12 at -O3 warns falsely about temporaries joined with +.
    std::string text;
    if (printable) {
        text.append("\"").append(answer.begin(), answer.end()).append("\"");
        return text;
    }
    // Each byte becomes two upper-case hex digits, with spaces between bytes: {0x01, 0xE0} shows
    // as "01 E0".
    for (const std::uint8_t byte : answer) {
        std::array<char, 4> hex{};
        std::snprintf(hex.data(), hex.size(), "%02X", byte);
        text.append(text.empty() ? "" : " ").append(hex.data());
    }
    return text;
}

// Which reader an answer sounds like, if any.
std::string_view Sounds(const std::vector<std::uint8_t>& answer) {
    // The checks run in this order and look only at the opening bytes, so an answer that merely
    // begins like an identifier matches.
    if (BeginsWith(answer, arduino::kMemCardDuinoId)) {
        return "a MemCARDuino";
    }
    if (BeginsWith(answer, arduino::kPs1CardLinkId)) {
        return "a PS1CardLink";
    }
    if (BeginsWith(answer, std::string_view("IAI"))) {
        // The model sits at offset 5, after "IAI", the reply code and one derived byte. An answer
        // too short to hold "N64" there is called a plain DexDrive.
        const std::size_t model = dexdrive::kReplyHeadSize + dexdrive::kIdModelOffset;
        const bool n64 = answer.size() >= model + dexdrive::kNintendo64Model.size() &&
                         std::equal(dexdrive::kNintendo64Model.begin(),
                                    dexdrive::kNintendo64Model.end(), answer.begin() + model);
        return n64 ? "a Nintendo 64 DexDrive" : "a DexDrive";
    }
    // An answer made only of 0xE0 bytes is the unknown-command reply repeated; an empty answer
    // does not count.
    const bool unknownCommand =
        !answer.empty() && std::all_of(answer.begin(), answer.end(), [](std::uint8_t byte) {
            return byte == arduino::kUnknownCommand;
        });
    if (unknownCommand) {
        return "a MemCARDuino or a PS1CardLink refusing the commands";
    }
    return {};
}

std::string Describe(const FrameFailed& failed) {
    const std::string frame = "frame " + std::to_string(failed.frame) + " failed: ";
    switch (failed.fault) {
        case FrameFault::NoReply:
            return frame + "no reply from the reader";
        case FrameFault::ShortReply:
            return frame + "the reply stopped after " + std::to_string(failed.got) + " of " +
                   std::to_string(failed.expected) + " bytes";
        case FrameFault::BadPrefix:
            return frame + "the reply has " + Hex(failed.got) + " where \"IAI\" has " +
                   Hex(failed.expected);
        case FrameFault::BadReplyCode:
            return frame + "the reader answered " + Hex(failed.got) + " instead of " +
                   Hex(failed.expected);
        case FrameFault::BadChecksum:
            return frame + "its checksum is " + Hex(failed.got) + ", its bytes make " +
                   Hex(failed.expected);
        case FrameFault::BadStatus:
            return frame + "the card's status is " + Hex(failed.got) + ", not " +
                   Hex(failed.expected);
        case FrameFault::NotWoken:
            return frame + "the DexDrive had to be woken again";
        // This fault has its own wording, without the "failed:" prefix the others share.
        case FrameFault::ReadBackDiffers:
            return "frame " + std::to_string(failed.frame) + " does not read back as written";
    }
    // A FrameFault value outside the enumerators gets the prefix alone.
    return frame;
}

std::string Describe(const LinkFailed& failed) {
    std::string_view what;
    switch (failed.step) {
        case LinkStep::Open:
            what = "cannot open the port";
            break;
        case LinkStep::Configure:
            what = "cannot set the port up";
            break;
        case LinkStep::Resolve:
            what = "cannot find the host";
            break;
        case LinkStep::Connect:
            what = "cannot connect";
            break;
        case LinkStep::Read:
            what = "reading from the reader failed";
            break;
        case LinkStep::Write:
            what = "writing to the reader failed";
            break;
    }
    // The text is the step's wording followed by the error code's own message, taken from the
    // system's category or from ReaderCategory.
    return std::string(what) + ": " + failed.error.message();
}

class ReaderCategory final : public std::error_category {
  public:
    const char* name() const noexcept override { return "reader"; }
    std::string message(int code) const override {
        // Any code other than PortErrc::NotASerialPort reads as "unknown error".
        switch (static_cast<PortErrc>(code)) {
            case PortErrc::NotASerialPort:
                return "not a serial port";
        }
        return "unknown error";
    }
};

}  // namespace

std::error_code MakeErrorCode(PortErrc error) {
    // One category object serves the whole program, since error codes compare their categories by
    // address.
    static const ReaderCategory category;
    return {static_cast<int>(error), category};
}

std::string_view DisplayName(ReaderKind kind) {
    switch (kind) {
        case ReaderKind::MemCardDuino:
            return "MemCARDuino";
        case ReaderKind::Ps1CardLink:
            return "PS1CardLink";
        case ReaderKind::DexDrive:
            return "DexDrive";
    }
    // A value outside the enumerators gives an empty name.
    return {};
}

std::string Describe(const ReaderError& error) {
    // The visitor has one overload per ReaderError alternative, so std::visit fails to compile if
    // an alternative is added without one.
    struct Visitor {
        std::string operator()(const NoAnswer& e) const {
            return "no answer from a " + std::string(DisplayName(e.expected)) + " on this port";
        }
        std::string operator()(const WrongReader& e) const {
            std::string text = "the reader is not a " + std::string(DisplayName(e.expected)) +
                               ": it answered " + Shown(e.answer);
            // The parenthesised hint is added only when Sounds recognises the answer.
            if (const std::string_view like = Sounds(e.answer); !like.empty()) {
                text += " (" + std::string(like) + ")";
            }
            return text;
        }
        std::string operator()(const NoCard&) const { return "no card in the reader"; }
        std::string operator()(const FrameFailed& e) const { return Describe(e); }
        std::string operator()(const WriteRefused& e) const {
            return "the reader refused to write frame " + std::to_string(e.frame) +
                   " (it answered " + Hex(e.reply) + ")";
        }
        std::string operator()(const Cancelled&) const { return "cancelled"; }
        std::string operator()(const LinkFailed& e) const { return Describe(e); }
    };
    return std::visit(Visitor{}, error);
}

}  // namespace reader
