#pragma once

// The three readers as their firmware behaves, bytes in and bytes out, over one or two virtual
// cards. Commands may arrive in pieces: a device keeps what it has of one until it is whole.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "virtual_card.h"

namespace readersim {

enum class SimReader { MemCardDuino, Ps1CardLink, DexDrive };

struct DeviceFaults {
    bool silent = false;  // takes every byte and never answers
    bool asleep = false;  // DexDrive: answers 0x20 until INIT and the handshake
};

class ReaderDevice {
  public:
    virtual ~ReaderDevice() = default;
    // Bytes from the computer; gives what the reader sends back.
    virtual std::vector<std::uint8_t> receive(std::span<const std::uint8_t> bytes) = 0;
};

// `slot2` is the PS1CardLink's second slot, and may be null (an empty slot); the other readers
// have one slot.
std::unique_ptr<ReaderDevice> MakeDevice(SimReader reader, VirtualCard& slot1, VirtualCard* slot2,
                                         DeviceFaults faults);

}  // namespace readersim
