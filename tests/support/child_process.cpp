#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "test_support.h"

extern char** environ;

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kPoll = 10ms;

std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FileActions {
  public:
    FileActions() { posix_spawn_file_actions_init(&m_actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&m_actions); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    posix_spawn_file_actions_t* get() { return &m_actions; }

  private:
    posix_spawn_file_actions_t m_actions;
};

pid_t Spawn(const std::string& program, const std::vector<std::string>& args,
            posix_spawn_file_actions_t* actions) {
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), actions, nullptr, argv.data(), environ) != 0) {
        throw std::runtime_error("cannot start " + program);
    }
    return pid;
}

int ExitCodeOf(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Moves what the terminal holds now into `into`.
void Drain(int master, std::string& into) {
    char chunk[4096];
    for (;;) {
        const ssize_t n = read(master, chunk, sizeof chunk);
        if (n <= 0) {
            return;
        }
        into.append(chunk, static_cast<std::size_t>(n));
    }
}

}  // namespace

PseudoTerminal::PseudoTerminal() {
    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
        throw std::runtime_error("no pseudo-terminal");
    }
    fcntl(m_master, F_SETFD, FD_CLOEXEC);
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_slave = open(ptsname(m_master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw{};
    if (m_slave < 0 || tcgetattr(m_slave, &raw) != 0) {
        throw std::runtime_error("no pseudo-terminal");
    }
    cfmakeraw(&raw);
    tcsetattr(m_slave, TCSANOW, &raw);
}

PseudoTerminal::~PseudoTerminal() {
    close(m_slave);
    close(m_master);
}

Finished RunProgram(const std::string& program, const std::vector<std::string>& args,
                    std::chrono::seconds deadline, PseudoTerminal* errTerminal) {
    TempDir logs;
    const std::string out = (logs / "out").string();
    const std::string err = (logs / "err").string();
    FileActions actions;
    posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(actions.get(), 1, out.c_str(), O_WRONLY | O_CREAT, 0600);
    if (errTerminal != nullptr) {
        posix_spawn_file_actions_adddup2(actions.get(), errTerminal->slave(), 2);
    } else {
        posix_spawn_file_actions_addopen(actions.get(), 2, err.c_str(), O_WRONLY | O_CREAT, 0600);
    }
    const pid_t pid = Spawn(program, args, actions.get());

    Finished finished;
    const Clock::time_point end = Clock::now() + deadline;
    int status = 0;
    // The terminal is read while the program runs: a full one would hold it up.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        if (errTerminal != nullptr) {
            pollfd ready{errTerminal->master(), POLLIN, 0};
            poll(&ready, 1, static_cast<int>(kPoll.count()));
            Drain(errTerminal->master(), finished.err);
        } else {
            std::this_thread::sleep_for(kPoll);
        }
    }
    finished.exitCode = ExitCodeOf(status);
    finished.out = Slurp(out);
    if (errTerminal != nullptr) {
        Drain(errTerminal->master(), finished.err);
    } else {
        finished.err = Slurp(err);
    }
    return finished;
}

std::unique_ptr<RunningProgram> RunningProgram::Start(const std::string& program,
                                                      const std::vector<std::string>& args,
                                                      std::chrono::seconds deadline) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error("no pipe");
    }
    FileActions actions;
    posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(actions.get(), ends[1], 1);
    const pid_t pid = Spawn(program, args, actions.get());
    close(ends[1]);

    std::string line;
    const Clock::time_point end = Clock::now() + deadline;
    while (Clock::now() < end && line.find('\n') == std::string::npos) {
        pollfd ready{ends[0], POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(kPoll.count())) <= 0) {
            continue;
        }
        char c = 0;
        if (read(ends[0], &c, 1) != 1) {
            break;
        }
        line += c;
    }
    auto running = std::unique_ptr<RunningProgram>(
        new RunningProgram(pid, ends[0], line.substr(0, line.find('\n'))));
    if (line.find('\n') == std::string::npos) {
        running->stop();
        return nullptr;
    }
    return running;
}

RunningProgram::RunningProgram(pid_t pid, int output, std::string firstLine)
    : m_pid(pid), m_output(output), m_firstLine(std::move(firstLine)) {}

RunningProgram::~RunningProgram() {
    stop();
}

int RunningProgram::stop() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        const Clock::time_point end = Clock::now() + 10s;
        int status = 0;
        while (waitpid(m_pid, &status, WNOHANG) == 0) {
            if (Clock::now() > end) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(kPoll);
        }
        m_exitCode = ExitCodeOf(status);
        m_pid = -1;
        close(m_output);
    }
    return m_exitCode;
}

}  // namespace testsupport
