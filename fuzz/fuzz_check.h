#pragma once

// What every fuzz target uses to state a property: a broken property aborts, so libFuzzer keeps
// the input that broke it and stops.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

namespace fuzzcheck {

inline void Require(bool holds, const char* property) {
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", property);
        std::abort();
    }
}

// The bytes a target reads its steps from, one at a time; zero once they run out.
class ByteStream {
  public:
    explicit ByteStream(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    bool empty() const { return m_bytes.empty(); }
    std::uint8_t next() {
        if (m_bytes.empty()) {
            return 0;
        }
        const std::uint8_t byte = m_bytes.front();
        m_bytes = m_bytes.subspan(1);
        return byte;
    }

  private:
    std::span<const std::uint8_t> m_bytes;
};

}  // namespace fuzzcheck
