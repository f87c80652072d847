#include "simulated_reader.h"

#include "memory_links.h"
#include "reader/reader.h"

#ifndef _WIN32
#include "sim_server.h"
#endif

namespace testsupport {

namespace {

using reader::Result;

class InMemoryReader final : public SimulatedReader {
  public:
    explicit InMemoryReader(SimulatedCard setup)
        : m_card(std::move(setup.card), setup.faults),
          m_secondCard(setup.secondCard
                           ? std::optional<readersim::VirtualCard>(std::in_place, *setup.secondCard)
                           : std::nullopt),
          m_device(readersim::MakeDevice(setup.reader, m_card,
                                         m_secondCard ? &*m_secondCard : nullptr, setup.device)),
          m_link(*m_device) {}

    Result<reader::Driver*> connect(reader::ReaderKind kind, std::optional<int> slot,
                                    reader::Timing timing) override {
        m_driver = reader::MakeDriver(kind, m_link, timing, slot);
        Result<reader::ReaderInfo> info = m_driver->identify({});
        if (!info) {
            return info.error();
        }
        return m_driver.get();
    }

    std::vector<std::uint8_t> image() const override { return m_card.image(); }

  private:
    readersim::VirtualCard m_card;
    std::optional<readersim::VirtualCard> m_secondCard;
    std::unique_ptr<readersim::ReaderDevice> m_device;
    DeviceLink m_link;
    std::unique_ptr<reader::Driver> m_driver;
};

#ifndef _WIN32
class ServedReader final : public SimulatedReader {
  public:
    explicit ServedReader(std::unique_ptr<readersim::SimServer> server)
        : m_server(std::move(server)) {}

    Result<reader::Driver*> connect(reader::ReaderKind kind, std::optional<int> slot,
                                    reader::Timing timing) override {
        m_connection.reset();
        reader::ReaderSettings settings;
        settings.kind = kind;
        settings.port = *reader::ParsePort(m_server->port());
        settings.slot = slot;
        settings.timing = timing;
        Result<reader::Connection> connection = reader::Connection::Open(settings);
        if (!connection) {
            return connection.error();
        }
        m_connection.emplace(std::move(connection.value()));
        return &m_connection->driver();
    }

    std::vector<std::uint8_t> image() const override { return m_server->image(); }

  private:
    std::unique_ptr<readersim::SimServer> m_server;
    std::optional<reader::Connection> m_connection;
};
#endif

}  // namespace

reader::Timing TestTiming() {
    reader::Timing timing;
    timing.resetDelay = std::chrono::milliseconds(0);
    timing.identifyTimeout = std::chrono::milliseconds(100);
    timing.replyTimeout = std::chrono::milliseconds(500);
    timing.quietTime = std::chrono::milliseconds(5);
    timing.connectTimeout = std::chrono::milliseconds(2000);
    return timing;
}

std::unique_ptr<SimulatedReader> MakeSimulatedReader(Transport transport, SimulatedCard setup) {
    if (transport == Transport::Memory) {
        return std::make_unique<InMemoryReader>(std::move(setup));
    }
#ifndef _WIN32
    readersim::SimSetup served;
    served.reader = setup.reader;
    served.card = std::move(setup.card);
    served.faults = setup.faults;
    served.secondCard = std::move(setup.secondCard);
    served.device = setup.device;
    served.bootTime = setup.bootTime;
    std::string error;
    std::unique_ptr<readersim::SimServer> server = readersim::SimServer::Start(
        std::move(served),
        transport == Transport::Pty ? readersim::Transport::Pty : readersim::Transport::Tcp, error);
    if (!server) {
        return nullptr;
    }
    return std::make_unique<ServedReader>(std::move(server));
#else
    return nullptr;
#endif
}

readersim::SimReader SimReaderOf(reader::ReaderKind kind) {
    switch (kind) {
        case reader::ReaderKind::MemCardDuino:
            return readersim::SimReader::MemCardDuino;
        case reader::ReaderKind::Ps1CardLink:
            return readersim::SimReader::Ps1CardLink;
        case reader::ReaderKind::DexDrive:
            return readersim::SimReader::DexDrive;
    }
    return readersim::SimReader::MemCardDuino;
}

}  // namespace testsupport
