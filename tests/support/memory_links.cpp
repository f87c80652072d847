#include "memory_links.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace testsupport {

namespace {

std::size_t Pop(std::deque<std::uint8_t>& queue, std::span<std::uint8_t> into) {
    const std::size_t n = std::min(queue.size(), into.size());
    std::copy_n(queue.begin(), n, into.begin());
    queue.erase(queue.begin(), queue.begin() + static_cast<long>(n));
    return n;
}

}  // namespace

reader::Result<> DeviceLink::write(reader::ByteView bytes, reader::Clock::time_point) {
    const Bytes reply = m_device.receive(bytes);
    m_replies.insert(m_replies.end(), reply.begin(), reply.end());
    return reader::Ok{};
}

reader::Result<std::size_t> DeviceLink::readSome(std::span<std::uint8_t> into,
                                                 reader::Clock::time_point) {
    return Pop(m_replies, into);
}

reader::Result<> DeviceLink::discardInput() {
    m_replies.clear();
    return reader::Ok{};
}

reader::Result<> DeviceLink::setLines(bool) {
    return reader::Ok{};
}

reader::Result<> DeviceLink::setBaudRate(reader::BaudRate) {
    return reader::Ok{};
}

reader::Result<> ScriptedLink::write(reader::ByteView bytes, reader::Clock::time_point) {
    const Bytes written(bytes.begin(), bytes.end());
    if (m_next == m_steps.size()) {
        m_mismatches.push_back("unexpected " + ToHex(written));
        return reader::Ok{};
    }
    const Step& step = m_steps[m_next++];
    if (written != step.command) {
        m_mismatches.push_back("wrote " + ToHex(written) + ", expected " + ToHex(step.command));
        return reader::Ok{};
    }
    m_replies.insert(m_replies.end(), step.reply.begin(), step.reply.end());
    return reader::Ok{};
}

reader::Result<std::size_t> ScriptedLink::readSome(std::span<std::uint8_t> into,
                                                   reader::Clock::time_point) {
    return Pop(m_replies, into);
}

reader::Result<> ScriptedLink::discardInput() {
    m_replies.clear();
    return reader::Ok{};
}

reader::Result<> ScriptedLink::setLines(bool) {
    return reader::Ok{};
}

reader::Result<> ScriptedLink::setBaudRate(reader::BaudRate) {
    return reader::Ok{};
}

Bytes HexBytes(const std::string& text) {
    std::istringstream in(text);
    Bytes bytes;
    std::string token;
    while (in >> token) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(token, nullptr, 16)));
    }
    return bytes;
}

std::string ToHex(reader::ByteView bytes) {
    std::string text;
    for (const std::uint8_t byte : bytes) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", byte);
        text += (text.empty() ? "" : " ") + std::string(hex);
    }
    return text;
}

}  // namespace testsupport
