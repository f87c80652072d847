#pragma once

// The bytes the three readers speak. Frames are numbered 0-1023 across the card and sent as two
// bytes, MSB (frame >> 8) and LSB (frame & 0xFF).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "cardformat/card_format.h"
#include "cardformat/card_model.h"

namespace reader {

inline constexpr std::size_t kFrameSize = cardformat::kFrameSize;
inline constexpr int kFrameCount = static_cast<int>(cardformat::kCardImageSize / kFrameSize);
static_assert(kFrameCount == 1024);
// Block 0: the header, the directory and the broken-sector list.
inline constexpr int kDirectoryFrames = static_cast<int>(cardformat::kFramesPerBlock);

using Frame = std::array<std::uint8_t, kFrameSize>;

// The card's own check of a frame, which every reader passes on: MSB ^ LSB ^ every data byte.
std::uint8_t FrameChecksum(int frame, std::span<const std::uint8_t> data);

// The card's status byte at the end of each exchange.
namespace card_status {
inline constexpr std::uint8_t kGood = 0x47;         // "G"
inline constexpr std::uint8_t kBadChecksum = 0x4E;  // "N": the written data's checksum was wrong
inline constexpr std::uint8_t kBadFrame = 0xFF;     // no such frame; also what no card reads as
}  // namespace card_status

// MemCARDuino (an Arduino, 115200 baud; 38400 before firmware 0.6) and PS1CardLink (a console
// running it, 115200 baud or TCP) take one-byte commands:
//   A0              -> the identifier, "MCDINO" or "PS1CLNK"
//   A1              -> 1 byte: the firmware version, major and minor in a nibble each
//   A2 MSB LSB      -> 128 bytes of data, CHK, the card's status
//   A3 MSB LSB <128 bytes of data> CHK -> the card's status
//   A4 SLOT         -> nothing; PS1CardLink only: SLOT 0 or 1 for the console's slot 1 or 2
// and answer anything else with E0.
namespace arduino {
inline constexpr std::uint8_t kIdentify = 0xA0;
inline constexpr std::uint8_t kVersion = 0xA1;
inline constexpr std::uint8_t kRead = 0xA2;
inline constexpr std::uint8_t kWrite = 0xA3;
inline constexpr std::uint8_t kSelectSlot = 0xA4;
inline constexpr std::uint8_t kUnknownCommand = 0xE0;
inline constexpr std::string_view kMemCardDuinoId = "MCDINO";
inline constexpr std::string_view kPs1CardLinkId = "PS1CLNK";
// The command, MSB, LSB.
inline constexpr std::size_t kFrameCommandHeadSize = 3;
inline constexpr std::size_t kReadCommandSize = kFrameCommandHeadSize;
inline constexpr std::size_t kReadReplySize = kFrameSize + 2;  // data, CHK, status
inline constexpr std::size_t kWriteCommandSize = kFrameCommandHeadSize + kFrameSize + 1;
inline constexpr std::size_t kWriteReplySize = 1;
}  // namespace arduino

// DexDrive (38400 baud). Every command and reply is "IAI", an opcode, then its arguments:
//   00 <17 bytes> INIT        -> 40 <1 byte> "PSX" <firmware> (ID; "N64" on the other model)
//   27            handshake   -> 21; must follow INIT at once, or the drive keeps answering 20
//   01            STATUS      -> 23 <1 byte> with a card, 22 without
//   02 LSB MSB    READ        -> 41 <128 bytes of data> CHK, or 22
//   04 MSB LSB rev(MSB) rev(LSB) <128 bytes of data> XOR
//                 WRITE       -> 28 written, 29 written and unchanged, 21 refused, 22 no card
// READ takes the frame's low byte first and WRITE its high byte first. rev() reverses a byte's
// bit order; XOR is that of every argument byte. A drive that has not been woken (INIT then the
// handshake) answers 20 to every command but INIT.
namespace dexdrive {
inline constexpr std::array<std::uint8_t, 3> kPrefix{'I', 'A', 'I'};
inline constexpr std::uint8_t kInit = 0x00;
inline constexpr std::uint8_t kStatus = 0x01;
inline constexpr std::uint8_t kRead = 0x02;
inline constexpr std::uint8_t kWrite = 0x04;
inline constexpr std::uint8_t kHandshake = 0x27;
// The 17 bytes InterAct's own software sends with INIT; the drive only derives one byte of its
// ID reply from them.
inline constexpr std::array<std::uint8_t, 17> kInitArguments{0x10, 0x29, 0x23, 0xBE, 0x84, 0xE1,
                                                             0x6C, 0xD6, 0xAE, 0x52, 0x90, 0x49,
                                                             0xF1, 0xF1, 0xBB, 0xE9, 0xEB};
inline constexpr std::uint8_t kNotWoken = 0x20;
inline constexpr std::uint8_t kError = 0x21;
inline constexpr std::uint8_t kNoCard = 0x22;
inline constexpr std::uint8_t kCard = 0x23;
inline constexpr std::uint8_t kWritten = 0x28;
inline constexpr std::uint8_t kWrittenSame = 0x29;
inline constexpr std::uint8_t kId = 0x40;
inline constexpr std::uint8_t kData = 0x41;
// "IAI" and the reply's code.
inline constexpr std::size_t kReplyHeadSize = 4;
// The ID reply after its head: 1 byte derived from INIT's arguments, the model, the firmware
// version as x.yz packed into bits 7-6, 5-2 and 1-0.
inline constexpr std::size_t kIdRestSize = 5;
inline constexpr std::size_t kIdModelOffset = 1;
inline constexpr std::size_t kIdFirmwareOffset = 4;
inline constexpr std::string_view kPlayStationModel = "PSX";
inline constexpr std::string_view kNintendo64Model = "N64";
// The CARD reply to STATUS carries one byte: whether the card was written since it went in.
inline constexpr std::size_t kCardRestSize = 1;
inline constexpr std::size_t kDataRestSize = kFrameSize + 1;  // data, CHK
// WRITE's arguments: MSB, LSB, their reversed copies, the data, the XOR.
inline constexpr std::size_t kWriteDataOffset = 4;
inline constexpr std::size_t kWriteArgumentsSize = kWriteDataOffset + kFrameSize + 1;
}  // namespace dexdrive

// A byte's bits in the opposite order: bit 0 becomes bit 7.
constexpr std::uint8_t ReverseBits(std::uint8_t byte) {
    std::uint8_t reversed = 0;
    for (int bit = 0; bit < 8; ++bit) {
        reversed = static_cast<std::uint8_t>((reversed << 1) | ((byte >> bit) & 1));
    }
    return reversed;
}

constexpr std::uint8_t FrameMsb(int frame) {
    return static_cast<std::uint8_t>(frame >> 8);
}
constexpr std::uint8_t FrameLsb(int frame) {
    return static_cast<std::uint8_t>(frame & 0xFF);
}

}  // namespace reader
