/*
 * Drives a DexDrive through an Exchange. Each command is the IAI prefix, a code byte and its
 * arguments; each reply is read as a head (prefix and code), then a rest whose length depends on
 * the code. wake sends INIT and the handshake and sets m_awake. Every card call first runs
 * wakeIfItForgot, and receiveCode clears m_awake when the drive answers kNotWoken, so the next
 * command wakes it again. Frame replies that fail a check become errors through m_exchange.fail,
 * which first lets the rest of the reply pass.
 */
#include "reader/dexdrive_driver.h"

#include <algorithm>
#include <array>

namespace reader {

namespace {

using namespace dexdrive;

// Whole reply sizes, head plus the rest for that code, kept as ints for FrameFailed's size fields.
constexpr std::size_t kIdReplySize = kReplyHeadSize + kIdRestSize;
constexpr int kDataReplySize = static_cast<int>(kReplyHeadSize + kDataRestSize);
constexpr int kShortReplySize = static_cast<int>(kReplyHeadSize);

// Returns false for a reply shorter than the prefix instead of reading past its end.
bool HasPrefix(std::span<const std::uint8_t> reply) {
    return reply.size() >= kPrefix.size() &&
           std::equal(kPrefix.begin(), kPrefix.end(), reply.begin());
}

// idReply must be at least the full ID reply size; wake tests the size before it calls this.
bool ModelIs(std::span<const std::uint8_t> idReply, std::string_view model) {
    const auto place = idReply.subspan(kReplyHeadSize + kIdModelOffset, model.size());
    return std::equal(model.begin(), model.end(), place.begin());
}

// x.yz from xxyyyyzz.
std::string FirmwareText(std::uint8_t packed) {
    // The top two bits give the major number and the next four the minor, and the low two are
    // appended to the minor without a dot: 0x45, 01 0001 01, gives "1.11".
    constexpr unsigned kMajorShift = 6;
    constexpr unsigned kMinorShift = 2;
    constexpr unsigned kMinorMask = 0x0F;
    constexpr unsigned kPatchMask = 0x03;
    return std::to_string(packed >> kMajorShift) + "." +
           std::to_string((packed >> kMinorShift) & kMinorMask) +
           std::to_string(packed & kPatchMask);
}

}  // namespace

DexDriveDriver::DexDriveDriver(Link& link, const Timing& timing) : m_exchange(link, timing) {}

// Prefix, code and arguments are built into one buffer, so the command leaves in a single write.
Result<> DexDriveDriver::sendCommand(std::uint8_t code, ByteView arguments) {
    std::vector<std::uint8_t> command(kPrefix.begin(), kPrefix.end());
    command.push_back(code);
    command.insert(command.end(), arguments.begin(), arguments.end());
    return m_exchange.send(command);
}

Result<std::uint8_t> DexDriveDriver::wake() {
    // Cleared first, so any early return leaves the driver marked as needing a wake.
    m_awake = false;
    // Drops bytes left from earlier traffic, so the ID reply is read from its first byte.
    if (Result<> flushed = m_exchange.link().discardInput(); !flushed) {
        return flushed.error();
    }
    if (Result<> sent = sendCommand(kInit, kInitArguments); !sent) {
        return sent.error();
    }
    std::vector<std::uint8_t> reply(kIdReplySize);
    // The whole ID reply is asked for within identifyTimeout; fewer bytes mean the deadline
    // passed.
    Result<std::size_t> got = m_exchange.receive(reply, m_exchange.timing().identifyTimeout);
    if (!got) {
        return got.error();
    }
    reply.resize(got.value());
    // The size test comes first, so the code index and ModelIs never look past the reply.
    const bool isId = reply.size() == kIdReplySize && HasPrefix(reply) &&
                      reply[kPrefix.size()] == kId && ModelIs(reply, kPlayStationModel);
    if (!isId) {
        // Silence is NoAnswer. Any other reply is kept, topped up with whatever follows, and
        // returned, so that the error can show it.
        if (reply.empty()) {
            return NoAnswer{ReaderKind::DexDrive};
        }
        if (Result<> rest = m_exchange.collectRest(reply); !rest) {
            return rest.error();
        }
        return WrongReader{ReaderKind::DexDrive, std::move(reply)};
    }
    // The drive sulks again unless the handshake follows within about 100 ms.
    if (Result<> sent = sendCommand(kHandshake, {}); !sent) {
        return sent.error();
    }
    // The handshake reply is a head alone, and its code must be kError; any other head counts as a
    // different reader.
    std::vector<std::uint8_t> handshake(kReplyHeadSize);
    got = m_exchange.receive(handshake, m_exchange.timing().replyTimeout);
    if (!got) {
        return got.error();
    }
    handshake.resize(got.value());
    if (handshake.empty()) {
        return NoAnswer{ReaderKind::DexDrive};
    }
    if (!HasPrefix(handshake) || handshake.size() != kReplyHeadSize ||
        handshake[kPrefix.size()] != kError) {
        if (Result<> rest = m_exchange.collectRest(handshake); !rest) {
            return rest.error();
        }
        return WrongReader{ReaderKind::DexDrive, std::move(handshake)};
    }
    // m_awake is set only here. The byte returned is the firmware byte of the ID reply, not
    // anything from the handshake.
    m_awake = true;
    return reply[kReplyHeadSize + kIdFirmwareOffset];
}

Result<ReaderInfo> DexDriveDriver::identify(std::stop_token stop) {
    // With flow control off the port still raises RTS (and DTR), as InterAct's software, which
    // turns RTS/CTS flow control on, does whenever it can take bytes.
    if (Result<> raised = m_exchange.link().setLines(true); !raised) {
        return raised.error();
    }
    if (stop.stop_requested()) {
        return Cancelled{};
    }
    Result<std::uint8_t> firmware = wake();
    // A stray byte before INIT spoils one answer; a drive that is not there spoils every one.
    if (!firmware && std::holds_alternative<WrongReader>(firmware.error())) {
        if (stop.stop_requested()) {
            return Cancelled{};
        }
        // Only one repeat, and only after WrongReader; NoAnswer and link errors are returned at
        // once.
        firmware = wake();
    }
    if (!firmware) {
        return firmware.error();
    }
    return ReaderInfo{ReaderKind::DexDrive, FirmwareText(firmware.value())};
}

// Runs before every card command; a failed wake is returned as that command's error.
Result<> DexDriveDriver::wakeIfItForgot() {
    if (m_awake) {
        return Ok{};
    }
    Result<std::uint8_t> woken = wake();
    if (!woken) {
        return woken.error();
    }
    return Ok{};
}

// Reads only the head, so the caller can choose by the code how much rest to read. Every fault
// goes through fail; for example, 2 bytes arriving instead of the head give ShortReply with 2 and
// the caller's expectedSize.
Result<std::uint8_t> DexDriveDriver::receiveCode(int frame, int expectedSize) {
    std::array<std::uint8_t, kReplyHeadSize> head{};
    Result<std::size_t> got = m_exchange.receive(head, m_exchange.timing().replyTimeout);
    if (!got) {
        return got.error();
    }
    if (got.value() == 0) {
        return m_exchange.fail(FrameFailed{frame, FrameFault::NoReply, 0, expectedSize});
    }
    if (got.value() < head.size()) {
        return m_exchange.fail(FrameFailed{frame, FrameFault::ShortReply,
                                           static_cast<int>(got.value()), expectedSize});
    }
    // mismatch finds the first prefix byte that differs; the error carries the byte received and
    // the byte expected.
    const auto [expected, gotten] = std::mismatch(kPrefix.begin(), kPrefix.end(), head.begin());
    if (expected != kPrefix.end()) {
        return m_exchange.fail(FrameFailed{frame, FrameFault::BadPrefix, *gotten, *expected});
    }
    const std::uint8_t code = head[kPrefix.size()];
    // The drive forgot its wake. Clearing m_awake makes the next call, such as a repeat by
    // WithTries, wake the drive first.
    if (code == kNotWoken) {
        m_awake = false;
        return m_exchange.fail(FrameFailed{frame, FrameFault::NotWoken, code, 0});
    }
    return code;
}

Result<> DexDriveDriver::checkCard() {
    if (Result<> awake = wakeIfItForgot(); !awake) {
        return awake.error();
    }
    if (Result<> sent = sendCommand(kStatus, {}); !sent) {
        return sent.error();
    }
    // Frame 0 stands for the card as a whole: an answer that fails is asked for again like one.
    constexpr int kCardReplySize = static_cast<int>(kReplyHeadSize + kCardRestSize);
    Result<std::uint8_t> code = receiveCode(0, kCardReplySize);
    if (!code) {
        return code.error();
    }
    // kNoCard is an ordinary outcome and is returned without draining the line.
    if (code.value() == kNoCard) {
        return NoCard{};
    }
    if (code.value() != kCard) {
        return m_exchange.fail(FrameFailed{0, FrameFault::BadReplyCode, code.value(), kCard});
    }
    // The rest must arrive in full, but its content is not checked.
    std::array<std::uint8_t, kCardRestSize> rest{};
    Result<std::size_t> got = m_exchange.receive(rest, m_exchange.timing().replyTimeout);
    if (!got) {
        return got.error();
    }
    // The size reported is the head alone, however much of the rest arrived.
    if (got.value() != rest.size()) {
        return m_exchange.fail(
            FrameFailed{0, FrameFault::ShortReply, kShortReplySize, kCardReplySize});
    }
    return Ok{};
}

Result<> DexDriveDriver::readFrame(int frame, Frame& data) {
    if (Result<> awake = wakeIfItForgot(); !awake) {
        return awake.error();
    }
    // A read sends the frame number low byte first; writeFrame's arguments put the high byte
    // first.
    if (Result<> sent = sendCommand(kRead, std::array{FrameLsb(frame), FrameMsb(frame)}); !sent) {
        return sent.error();
    }
    Result<std::uint8_t> code = receiveCode(frame, kDataReplySize);
    if (!code) {
        return code.error();
    }
    if (code.value() == kNoCard) {
        return NoCard{};
    }
    if (code.value() != kData) {
        return m_exchange.fail(FrameFailed{frame, FrameFault::BadReplyCode, code.value(), kData});
    }
    std::array<std::uint8_t, kDataRestSize> rest{};
    Result<std::size_t> got = m_exchange.receive(rest, m_exchange.timing().replyTimeout);
    if (!got) {
        return got.error();
    }
    if (got.value() < rest.size()) {
        return m_exchange.fail(FrameFailed{frame, FrameFault::ShortReply,
                                           kShortReplySize + static_cast<int>(got.value()),
                                           kDataReplySize});
    }
    // rest holds kFrameSize data bytes followed by one checksum byte. Data is copied out only
    // after FrameChecksum agrees, so a failed read leaves `data` untouched.
    const std::span<const std::uint8_t> bytes = std::span(rest).first(kFrameSize);
    const std::uint8_t checksum = rest[kFrameSize];
    if (const std::uint8_t expected = FrameChecksum(frame, bytes); checksum != expected) {
        return m_exchange.fail(FrameFailed{frame, FrameFault::BadChecksum, checksum, expected});
    }
    std::copy(bytes.begin(), bytes.end(), data.begin());
    return Ok{};
}

Result<> DexDriveDriver::writeFrame(int frame, const Frame& data) {
    if (Result<> awake = wakeIfItForgot(); !awake) {
        return awake.error();
    }
    // The frame's high and low bytes, the same two bytes bit-reversed, then the frame data at
    // kWriteDataOffset, and a final check byte.
    std::array<std::uint8_t, kWriteArgumentsSize> arguments{FrameMsb(frame), FrameLsb(frame),
                                                            ReverseBits(FrameMsb(frame)),
                                                            ReverseBits(FrameLsb(frame))};
    std::copy(data.begin(), data.end(), arguments.begin() + kWriteDataOffset);
    // XOR over every argument byte except the last, which receives the result; the prefix and the
    // command code are not included.
    std::uint8_t check = 0;
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        check ^= arguments[i];
    }
    arguments.back() = check;
    if (Result<> sent = sendCommand(kWrite, arguments); !sent) {
        return sent.error();
    }
    // A write reply is a head alone, so its code is the whole answer.
    Result<std::uint8_t> code = receiveCode(frame, kShortReplySize);
    if (!code) {
        return code.error();
    }
    switch (code.value()) {
        case kWritten:
        // Both written codes count as success.
        case kWrittenSame:
            return Ok{};
        case kNoCard:
            return NoCard{};
        case kError:
            // kError to a write becomes WriteRefused, which WithTries repeats.
            return m_exchange.fail(WriteRefused{frame, kError});
        default:
            return m_exchange.fail(
                FrameFailed{frame, FrameFault::BadReplyCode, code.value(), kWritten});
    }
}

}  // namespace reader
