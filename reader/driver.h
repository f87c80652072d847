#pragma once

// One reader's protocol over a link: wake it and make sure it is the reader named, ask whether a
// card is in it, read and write single frames. Each call checks every byte of the reply and
// gives a typed error for anything else; asking again is the caller's business (card_transfer.h).

#include <chrono>
#include <stop_token>
#include <string>

#include "reader/protocol.h"
#include "reader/reader_error.h"

namespace reader {

// How long the reader layer waits. The defaults suit real readers; tests make them short.
struct Timing {
    // An Arduino restarts when its port opens and again when DTR rises, and listens once its boot
    // loader has given up, about 2 s later.
    std::chrono::milliseconds resetDelay{2000};
    // For the whole answer to an identification.
    std::chrono::milliseconds identifyTimeout{1000};
    // For a frame's reply: 133 bytes take 35 ms at 38400 baud, a card writes a frame in 20 ms.
    std::chrono::milliseconds replyTimeout{1000};
    // After a reply that failed a check, what still comes is dropped until the line has been
    // quiet this long (and for replyTimeout at most).
    std::chrono::milliseconds quietTime{50};
    // For a TCP connection to be made.
    std::chrono::milliseconds connectTimeout{5000};
};

struct ReaderInfo {
    ReaderKind kind;
    std::string firmware;  // "0.8", "1.1", "1.12"
};

class Driver {
  public:
    virtual ~Driver() = default;
    // Wakes the reader and checks that it is the one named. May take seconds (an Arduino's
    // restart); a stop request ends the wait with Cancelled.
    virtual Result<ReaderInfo> identify(std::stop_token stop) = 0;
    // Ok with a card in the reader, NoCard without one.
    virtual Result<> checkCard() = 0;
    // `frame` 0-1023.
    virtual Result<> readFrame(int frame, Frame& data) = 0;
    virtual Result<> writeFrame(int frame, const Frame& data) = 0;
};

}  // namespace reader
