/*
 * Simulated readers that turn the bytes a computer sends into the bytes a reader would send back,
 * with frame reads and writes handed to a VirtualCard. MakeDevice picks the device from the reader
 * kind and the faults. Each talking device appends incoming bytes to m_pending and serves whole
 * commands in a loop. It stops when the command at the front is still incomplete, so a command
 * split over several receive calls is answered once its last byte arrives. The DexDrive also keeps
 * a Sulking, Initialised or Awake state across calls, which decides whether card commands are
 * answered at all.
 */
#include "reader_device.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace readersim {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the characters alone, with no terminator, so "MCDINO" adds exactly six bytes to the
// reply.
void Append(Bytes& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
}

// MemCARDuino and PS1CardLink: one-byte commands, E0 for any other byte.
class ArduinoDevice final : public ReaderDevice {
  public:
    ArduinoDevice(SimReader reader, VirtualCard& slot1, VirtualCard* slot2)
        : m_reader(reader), m_slots{&slot1, slot2} {}

    // Bytes left over from an earlier call stay at the front; for example, a lone A2 waits in
    // m_pending until the MSB and LSB come in a later call.
    Bytes receive(std::span<const std::uint8_t> bytes) override {
        m_pending.insert(m_pending.end(), bytes.begin(), bytes.end());
        Bytes out;
        while (!m_pending.empty()) {
            const std::size_t used = serve(out);
            if (used == 0) {
                break;
            }
            // Erasing only after serve has returned keeps the spans that read and write take into
            // m_pending valid while they run.
            m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<long>(used));
        }
        return out;
    }

  private:
    static constexpr std::uint8_t kGetId = 0xA0;
    static constexpr std::uint8_t kGetVersion = 0xA1;
    static constexpr std::uint8_t kRead = 0xA2;
    static constexpr std::uint8_t kWrite = 0xA3;
    static constexpr std::uint8_t kPort = 0xA4;
    static constexpr std::uint8_t kRefused = 0xE0;
    static constexpr std::uint8_t kMemCardDuinoVersion = 0x08;  // 0.8
    static constexpr std::uint8_t kPs1CardLinkVersion = 0x11;   // 1.1
    static constexpr std::size_t kFrameHead = 3;                // the command, MSB, LSB
    static constexpr std::size_t kReadSize = kFrameHead;
    static constexpr std::size_t kWriteSize = kFrameHead + kFrameBytes + 1;  // and the XOR
    static constexpr std::size_t kPortSize = 2;                              // A4 SLOT

    // Only the PS1CardLink answers A4 and reports its own ID and version; for the MemCardDuino, A4
    // falls through to the refusal.
    bool hasSlots() const { return m_reader == SimReader::Ps1CardLink; }

    // Serves the command at the front of m_pending: the bytes it took, 0 while it is not whole.
    std::size_t serve(Bytes& out) {
        // Called only while m_pending is non-empty, so index 0 exists; indexes past it are read
        // only after the size checks below.
        const std::uint8_t command = m_pending[0];
        switch (command) {
            case kGetId:
                Append(out, hasSlots() ? "PS1CLNK" : "MCDINO");
                return 1;
            case kGetVersion:
                out.push_back(hasSlots() ? kPs1CardLinkVersion : kMemCardDuinoVersion);
                return 1;
            case kRead:
                // Returning 0 leaves the partial command in m_pending, and receive stops until
                // more bytes come.
                return m_pending.size() < kReadSize ? 0 : read(out);
            case kWrite:
                return m_pending.size() < kWriteSize ? 0 : write(out);
            case kPort:
                if (!hasSlots()) {
                    break;
                }
                if (m_pending.size() < kPortSize) {
                    return 0;
                }
                // 0 for slot 1, 1 for slot 2; the firmware keeps slot 2 for any value past 1.
                m_slot = std::min<std::size_t>(m_pending[1], 1);
                return kPortSize;
            default:
                break;
        }
        // An unknown byte costs just one byte, so the loop goes on with the byte after it.
        out.push_back(kRefused);
        return 1;
    }

    VirtualCard* card() { return m_slots[m_slot]; }

    std::size_t read(Bytes& out) {
        const std::uint8_t msb = m_pending[1];
        const std::uint8_t lsb = m_pending[2];
        FrameReply reply;
        if (card() != nullptr) {
            reply = card()->read(msb, lsb);
        } else {
            // With no card in the slot, every byte of the reply is the bad-frame status, so the
            // reply is as long as a real one.
            reply.data.fill(kStatusBadFrame);
            reply.checksum = kStatusBadFrame;
            reply.status = kStatusBadFrame;
        }
        // The reply order is the frame data, then the checksum, then the status.
        out.insert(out.end(), reply.data.begin(), reply.data.end());
        out.push_back(reply.checksum);
        out.push_back(reply.status);
        return kReadSize;
    }

    std::size_t write(Bytes& out) {
        const std::span<const std::uint8_t> data(m_pending.data() + kFrameHead, kFrameBytes);
        const std::uint8_t checksum = m_pending[kFrameHead + kFrameBytes];
        // The only reply to a write is the status the card gives, or bad-frame when the slot is
        // empty.
        out.push_back(card() != nullptr ? card()->write(m_pending[1], m_pending[2], data, checksum)
                                        : kStatusBadFrame);
        return kWriteSize;
    }

    SimReader m_reader;
    std::array<VirtualCard*, 2> m_slots;
    std::size_t m_slot = 0;
    Bytes m_pending;
};

// DexDrive: "IAI" commands, and the sulking until INIT and the handshake.
class DexDriveDevice final : public ReaderDevice {
  public:
    // A drive that is not asleep starts Awake and answers card commands without INIT or the
    // handshake.
    DexDriveDevice(VirtualCard& card, bool asleep)
        : m_card(card), m_state(asleep ? State::Sulking : State::Awake) {}

    Bytes receive(std::span<const std::uint8_t> bytes) override {
        m_pending.insert(m_pending.end(), bytes.begin(), bytes.end());
        Bytes out;
        while (true) {
            // Bytes before an "IAI" are no command: the drive passes over them, but keeps what
            // may be the start of one.
            auto start =
                std::search(m_pending.begin(), m_pending.end(), kPrefix.begin(), kPrefix.end());
            // With no whole "IAI" in m_pending, a trailing "IA" or "I" is kept; for example,
            // "xxIA" keeps "IA" and drops "xx".
            for (std::size_t keep = kPrefix.size() - 1; start == m_pending.end() && keep > 0;
                 --keep) {
                if (m_pending.size() >= keep &&
                    std::equal(m_pending.end() - static_cast<long>(keep), m_pending.end(),
                               kPrefix.begin())) {
                    start = m_pending.end() - static_cast<long>(keep);
                }
            }
            m_pending.erase(m_pending.begin(), start);
            // Three bytes or fewer is at most the prefix, with no opcode yet.
            if (m_pending.size() <= kPrefix.size()) {
                break;
            }
            const std::size_t used = serve(out);
            if (used == 0) {
                break;
            }
            m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<long>(used));
        }
        return out;
    }

  private:
    static constexpr std::array<std::uint8_t, 3> kPrefix{'I', 'A', 'I'};
    static constexpr std::size_t kHead = 4;  // "IAI" and the opcode
    static constexpr std::uint8_t kInit = 0x00;
    static constexpr std::uint8_t kStatus = 0x01;
    static constexpr std::uint8_t kRead = 0x02;
    static constexpr std::uint8_t kWrite = 0x04;
    static constexpr std::uint8_t kHandshake = 0x27;
    static constexpr std::size_t kInitArguments = 17;
    static constexpr std::size_t kReadArguments = 2;  // LSB MSB
    // MSB LSB rev(MSB) rev(LSB), the data, the XOR of all before it.
    static constexpr std::size_t kWriteDataOffset = 4;
    static constexpr std::size_t kWriteArguments = kWriteDataOffset + kFrameBytes + 1;
    static constexpr std::uint8_t kPout = 0x20;
    static constexpr std::uint8_t kError = 0x21;
    static constexpr std::uint8_t kNoCard = 0x22;
    static constexpr std::uint8_t kCard = 0x23;
    static constexpr std::uint8_t kWriteOk = 0x28;
    static constexpr std::uint8_t kWriteSame = 0x29;
    static constexpr std::uint8_t kId = 0x40;
    static constexpr std::uint8_t kData = 0x41;
    static constexpr std::uint8_t kFirmware = 0x46;  // 1.12 packed as xxyyyyzz
    // The byte of ID that the drive derives from INIT's arguments; nothing checks it.
    static constexpr std::uint8_t kDerived = 0x00;
    // CARD's byte: whether the card was written since it went in.
    static constexpr std::uint8_t kUntouched = 0x10;
    static constexpr std::uint8_t kWrittenSince = 0x00;

    enum class State { Sulking, Initialised, Awake };

    void reply(Bytes& out, std::uint8_t code) {
        out.insert(out.end(), kPrefix.begin(), kPrefix.end());
        out.push_back(code);
    }

    static std::uint8_t Reversed(std::uint8_t byte) {
        std::uint8_t result = 0;
        for (int bit = 0; bit < 8; ++bit) {
            if (byte & (1u << bit)) {
                result |= static_cast<std::uint8_t>(0x80u >> bit);
            }
        }
        return result;
    }

    std::size_t serve(Bytes& out) {
        const std::uint8_t opcode = m_pending[3];
        std::size_t arguments = 0;
        switch (opcode) {
            case kInit:
                arguments = kInitArguments;
                break;
            case kRead:
                arguments = kReadArguments;
                break;
            case kWrite:
                arguments = kWriteArguments;
                break;
            case kStatus:
            case kHandshake:
                break;
            // An unknown opcode consumes only the four-byte head, so any bytes after it are
            // searched again for a prefix.
            default:
                reply(out, kError);
                return kHead;
        }
        if (m_pending.size() < kHead + arguments) {
            return 0;
        }
        const std::span<const std::uint8_t> args(m_pending.data() + kHead, arguments);
        // INIT is answered in any state and always leaves the drive Initialised, even when it was
        // Awake, so the handshake must follow again.
        if (opcode == kInit) {
            reply(out, kId);
            out.push_back(kDerived);
            Append(out, "PSX");
            out.push_back(kFirmware);
            m_state = State::Initialised;
        } else if (opcode == kHandshake) {
            // Not a command the drive knows, it says, but it is awake from now on.
            reply(out, kError);
            if (m_state == State::Initialised) {
                m_state = State::Awake;
            }
        } else if (m_state != State::Awake) {
            reply(out, kPout);
            m_state = State::Sulking;
        } else if (opcode == kStatus) {
            if (!m_card.present()) {
                reply(out, kNoCard);
            } else {
                reply(out, kCard);
                // m_written becomes true at the first accepted write and nothing shown clears it,
                // so later status replies report the card as written.
                out.push_back(m_written ? kWrittenSince : kUntouched);
            }
        } else if (opcode == kRead) {
            // READ carries LSB before MSB, while the card takes MSB first.
            read(out, args[0], args[1]);
        } else {
            write(out, args);
        }
        return kHead + arguments;
    }

    // Unlike the Arduino readers, the reply has no status byte: "IAI", 0x41, the data, then the
    // checksum.
    void read(Bytes& out, std::uint8_t lsb, std::uint8_t msb) {
        if (!m_card.present()) {
            reply(out, kNoCard);
            return;
        }
        const FrameReply frame = m_card.read(msb, lsb);
        reply(out, kData);
        out.insert(out.end(), frame.data.begin(), frame.data.end());
        out.push_back(frame.checksum);
    }

    void write(Bytes& out, std::span<const std::uint8_t> args) {
        const std::uint8_t msb = args[0];
        const std::uint8_t lsb = args[1];
        const std::span<const std::uint8_t> data = args.subspan(kWriteDataOffset, kFrameBytes);
        std::uint8_t check = 0;
        // The XOR covers every argument but the last: MSB, LSB, both reversed bytes and the data.
        for (std::size_t i = 0; i + 1 < args.size(); ++i) {
            check ^= args[i];
        }
        // A bad reversed address or XOR gets ERROR before the card's presence is checked; for
        // example, MSB 0x01 must come with 0x80, and LSB 0x03 with 0xC0.
        if (args[2] != Reversed(msb) || args[3] != Reversed(lsb) || check != args.back()) {
            reply(out, kError);
            return;
        }
        if (!m_card.present()) {
            reply(out, kNoCard);
            return;
        }
        // The frame number is MSB*256+LSB; for example, MSB 0x01 and LSB 0x02 give frame 258.
        const std::size_t offset = static_cast<std::size_t>((msb << 8) | lsb) * kFrameBytes;
        // The comparison is made before writing, because afterwards the image would always match;
        // an identical frame is still written, and the reply is WRITE_SAME in place of WRITE_OK.
        const bool same =
            offset < kCardBytes && std::equal(data.begin(), data.end(),
                                              m_card.image().begin() + static_cast<long>(offset));
        // The drive computes the card's checksum itself: the card cannot refuse it.
        if (m_card.write(msb, lsb, data, XorOf(msb, lsb, data)) != kStatusGood) {
            reply(out, kError);
            return;
        }
        // Only writes the card accepted reach here, so a refused write leaves the status byte as
        // it was.
        m_written = true;
        reply(out, same ? kWriteSame : kWriteOk);
    }

    VirtualCard& m_card;
    State m_state;
    bool m_written = false;
    Bytes m_pending;
};

// Consumes every byte and never answers, so a caller sees only timeouts.
class SilentDevice final : public ReaderDevice {
  public:
    Bytes receive(std::span<const std::uint8_t>) override { return {}; }
};

}  // namespace

// The silent fault is checked first, so it applies to any reader kind; the DexDrive ignores slot2,
// and only it uses the asleep fault.
std::unique_ptr<ReaderDevice> MakeDevice(SimReader reader, VirtualCard& slot1, VirtualCard* slot2,
                                         DeviceFaults faults) {
    if (faults.silent) {
        return std::make_unique<SilentDevice>();
    }
    if (reader == SimReader::DexDrive) {
        return std::make_unique<DexDriveDevice>(slot1, faults.asleep);
    }
    return std::make_unique<ArduinoDevice>(reader, slot1, slot2);
}

}  // namespace readersim
