#include "reader/session.h"

#include "cardformat/overwrite.h"

namespace reader {

namespace {

void Tell(const SessionControl& control, const Progress& progress) {
    if (control.progress) {
        control.progress(progress);
    }
}

Phase PhaseOf(Stage stage) {
    switch (stage) {
        case Stage::Reading:
            return Phase::Reading;
        case Stage::Writing:
            return Phase::Writing;
        case Stage::Verifying:
            return Phase::Verifying;
    }
    return Phase::Reading;
}

TransferControl TransferOf(const SessionControl& control) {
    TransferControl transfer;
    transfer.stop = control.stop;
    if (control.progress) {
        transfer.progress = [&control](Stage stage, int done, int total) {
            control.progress({PhaseOf(stage), done, total});
        };
    }
    return transfer;
}

Result<Connection> Connect(const ReaderSettings& settings, const SessionControl& control) {
    Tell(control, {Phase::Connecting, 0, 0});
    return Connection::Open(settings, control.stop);
}

}  // namespace

std::variant<ReaderSettings, ChoiceRefusal> SettingsFor(const ReaderChoice& choice, Timing timing) {
    const std::size_t first = choice.port.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return ChoiceRefusal::NoPort;
    }
    const std::string typed =
        choice.port.substr(first, choice.port.find_last_not_of(" \t") + 1 - first);
    std::optional<PortAddress> address = ParsePort(typed);
    if (!address) {
        return ChoiceRefusal::BadPort;
    }
    if (!Reaches(choice.kind, *address)) {
        return ChoiceRefusal::SerialOnly;
    }
    if (choice.slot && (*choice.slot < 1 || *choice.slot > SlotCount(choice.kind))) {
        return ChoiceRefusal::BadSlot;
    }
    ReaderSettings settings;
    settings.kind = choice.kind;
    settings.port = std::move(*address);
    settings.slot = SlotCount(choice.kind) > 1 ? choice.slot : std::nullopt;
    settings.timing = timing;
    return settings;
}

Result<std::vector<std::uint8_t>> ReadFromReader(const ReaderSettings& settings,
                                                 const SessionControl& control) {
    Result<Connection> connection = Connect(settings, control);
    if (!connection) {
        return connection.error();
    }
    return ReadCard(connection.value().driver(), TransferOf(control));
}

WriteOutcome WriteToReader(const ReaderSettings& settings, const cardformat::Card& card,
                           const AllowLoss& allowLoss, const SessionControl& control) {
    Result<Connection> connection = Connect(settings, control);
    if (!connection) {
        return WriteReport{connection.error(), 0};
    }
    Driver& driver = connection.value().driver();
    const TransferControl transfer = TransferOf(control);
    const Result<std::vector<std::uint8_t>> directory = ReadDirectory(driver, transfer);
    if (!directory) {
        return WriteReport{directory.error(), 0};
    }
    std::vector<cardformat::Save> lost =
        cardformat::savesLostByWriting(*cardformat::readDirectory(directory.value()), card.model);
    if (!lost.empty() && !(allowLoss && allowLoss(lost))) {
        if (control.stop.stop_requested()) {
            return WriteReport{Cancelled{}, 0};
        }
        return LossRefused{std::move(lost)};
    }
    return WriteCard(driver, card.wholeImage(), transfer);
}

ReaderSession::ReaderSession(std::function<void()> changed) : m_changed(std::move(changed)) {}

std::unique_ptr<ReaderSession> ReaderSession::StartRead(ReaderSettings settings,
                                                        std::function<void()> changed) {
    std::unique_ptr<ReaderSession> session(new ReaderSession(std::move(changed)));
    ReaderSession* self = session.get();
    session->m_worker = std::jthread([self, settings = std::move(settings)](std::stop_token stop) {
        SessionControl control;
        control.stop = stop;
        control.progress = [self](const Progress& progress) { self->report(progress); };
        self->finish(ReadFromReader(settings, control));
    });
    return session;
}

std::unique_ptr<ReaderSession> ReaderSession::StartWrite(ReaderSettings settings,
                                                         cardformat::Card card,
                                                         std::function<void()> changed) {
    std::unique_ptr<ReaderSession> session(new ReaderSession(std::move(changed)));
    ReaderSession* self = session.get();
    session->m_worker = std::jthread(
        [self, settings = std::move(settings), card = std::move(card)](std::stop_token stop) {
            SessionControl control;
            control.stop = stop;
            control.progress = [self](const Progress& progress) { self->report(progress); };
            const AllowLoss allow = [self, stop](const std::vector<cardformat::Save>& lost) {
                return self->ask(lost, stop);
            };
            self->finish(WriteToReader(settings, card, allow, control));
        });
    return session;
}

ReaderSession::~ReaderSession() {
    // The worker may still call m_changed while it stops: it goes before the members it uses.
    m_worker.request_stop();
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

ReaderSession::Status ReaderSession::status() const {
    std::lock_guard lock(m_mutex);
    return m_status;
}

void ReaderSession::cancel() {
    m_worker.request_stop();
}

void ReaderSession::answer(bool write) {
    {
        std::lock_guard lock(m_mutex);
        m_answer = write;
    }
    m_answered.notify_all();
}

const ReaderSession::Outcome& ReaderSession::outcome() const {
    std::lock_guard lock(m_mutex);
    return *m_outcome;
}

void ReaderSession::report(const Progress& progress) {
    {
        std::lock_guard lock(m_mutex);
        m_status.progress = progress;
    }
    if (m_changed) {
        m_changed();
    }
}

bool ReaderSession::ask(const std::vector<cardformat::Save>& lost, std::stop_token stop) {
    std::unique_lock lock(m_mutex);
    m_status.question = lost;
    lock.unlock();
    if (m_changed) {
        m_changed();
    }
    lock.lock();
    m_answered.wait(lock, stop, [this] { return m_answer.has_value(); });
    m_status.question.clear();
    return m_answer.value_or(false) && !stop.stop_requested();
}

void ReaderSession::finish(Outcome outcome) {
    {
        std::lock_guard lock(m_mutex);
        m_outcome = std::move(outcome);
        m_status.finished = true;
    }
    if (m_changed) {
        m_changed();
    }
}

}  // namespace reader
