#pragma once

// What can go wrong between the computer and a card in a reader, as values: every call of the
// reader layer gives its result or one of these, and only the program that shows them to a person
// turns them into text (Describe).

#include <cstdint>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace reader {

enum class ReaderKind { MemCardDuino, Ps1CardLink, DexDrive };

// Nothing came back within the deadline: no reader, a reader that is off, or the wrong port.
struct NoAnswer {
    ReaderKind expected;
};

// Something answered, but not as the reader named would: `answer` is what it said, as far as it
// was read (at most kMaxAnswerShown bytes).
struct WrongReader {
    ReaderKind expected;
    std::vector<std::uint8_t> answer;
};
inline constexpr std::size_t kMaxAnswerShown = 32;

struct NoCard {};

enum class FrameFault {
    NoReply,          // nothing within the deadline
    ShortReply,       // `got` of `expected` bytes came
    BadPrefix,        // a DexDrive reply that has `got` where "IAI" has `expected`
    BadReplyCode,     // the reply's code is `got`, where `expected` (or another success) belongs
    BadChecksum,      // the reply's checksum is `got`, its bytes make `expected`
    BadStatus,        // the card's status byte is `got`, not 0x47
    NotWoken,         // a DexDrive that forgot its initialisation (it answers with 0x20)
    ReadBackDiffers,  // after a write the frame reads back other than written
};

// One frame (0-1023) that did not read or write right, however often it was asked.
struct FrameFailed {
    int frame = 0;
    FrameFault fault = FrameFault::NoReply;
    int got = 0;
    int expected = 0;

    friend bool operator==(const FrameFailed&, const FrameFailed&) = default;
};

// The reader answered a write of `frame` with a refusal: the card's 0x4E (the data came with a
// wrong checksum) or the DexDrive's 0x21.
struct WriteRefused {
    int frame = 0;
    std::uint8_t reply = 0;
};

struct Cancelled {};

enum class LinkStep { Open, Configure, Resolve, Connect, Read, Write };

// The reader layer's own reasons to refuse a port, beside the system's.
enum class PortErrc {
    NotASerialPort = 1,  // a file or a device that takes no serial settings
};
std::error_code MakeErrorCode(PortErrc error);

// The system refused the port or the connection: `error` is its own error, or a PortErrc.
struct LinkFailed {
    LinkStep step;
    std::error_code error;
};

using ReaderError =
    std::variant<NoAnswer, WrongReader, NoCard, FrameFailed, WriteRefused, Cancelled, LinkFailed>;

// One line in English for a person, without the port's name: "no card in the reader".
std::string Describe(const ReaderError& error);

// The reader's name as people write it: "MemCARDuino", "PS1CardLink", "DexDrive".
std::string_view DisplayName(ReaderKind kind);

struct Ok {};

// A value or the error that took its place.
template <typename T = Ok>
class [[nodiscard]] Result {
  public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(const ReaderError& error) : m_state(std::in_place_index<1>, error) {}
    Result(ReaderError&& error) : m_state(std::in_place_index<1>, std::move(error)) {}
    template <typename E>
    requires(std::is_constructible_v<ReaderError, E> && !std::is_same_v<std::decay_t<E>, T> &&
             !std::is_same_v<std::decay_t<E>, ReaderError>) Result(E error)
        : m_state(std::in_place_index<1>, ReaderError(std::move(error))) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }
    // Only on a result that is ok().
    T& value() { return std::get<0>(m_state); }
    const T& value() const { return std::get<0>(m_state); }
    // Only on a result that is not ok().
    const ReaderError& error() const { return std::get<1>(m_state); }

  private:
    std::variant<T, ReaderError> m_state;
};

}  // namespace reader
