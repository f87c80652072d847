#include "core/native_io.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <fstream>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#endif

namespace core::native {

namespace fs = std::filesystem;

namespace {

// Where the zero bytes that complete a card come from.
constexpr std::size_t kMaxZeros = 0x20000;
const std::array<std::uint8_t, kMaxZeros> kZeros{};

std::span<const std::uint8_t> Zeros(std::size_t count) {
    return std::span<const std::uint8_t>(kZeros).first(std::min(count, kMaxZeros));
}

}  // namespace

bool IsReadOnly(const fs::file_status& linkStatus) {
    if (!fs::exists(linkStatus) || fs::is_symlink(linkStatus)) {
        return false;
    }
    constexpr auto kAnyWrite =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    return (linkStatus.permissions() & kAnyWrite) == fs::perms::none;
}

#ifdef _WIN32

namespace {

ReadResult Unreadable(std::error_code error) {
    return {ReadOutcome::Unreadable, error};
}

// Reads the file into `bytes`, whatever `bytes` held; ReadWholeFile empties it on failure.
ReadResult ReadInto(const fs::path& path, std::uintmax_t limit, std::vector<std::uint8_t>& bytes) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error) {
        return Unreadable(error);
    }
    if (!fs::is_regular_file(status)) {
        return {ReadOutcome::NotAFile, {}};
    }
    const std::uintmax_t size = fs::file_size(path, error);
    if (error) {
        return Unreadable(error);
    }
    if (size > limit) {
        return {ReadOutcome::TooLarge, std::make_error_code(std::errc::file_too_large)};
    }
    const fs::file_time_type written = fs::last_write_time(path, error);
    if (error) {
        return Unreadable(error);
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Unreadable(std::make_error_code(std::errc::permission_denied));
    }
    bytes.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    if (in.bad()) {
        return Unreadable(std::make_error_code(std::errc::io_error));
    }
    const bool allRead = static_cast<std::uintmax_t>(in.gcount()) == size &&
                         in.peek() == std::ifstream::traits_type::eof();
    const bool untouched = fs::file_size(path, error) == size && !error &&
                           fs::last_write_time(path, error) == written && !error;
    if (!allRead || !untouched) {
        return {ReadOutcome::Changed, {}};
    }
    return {ReadOutcome::Read, {}};
}

}  // namespace

std::error_code CreateAndWrite(const fs::path& path, std::span<const std::uint8_t> head,
                               std::span<const std::uint8_t> body, std::size_t zeros) {
    // _O_EXCL, because the C library's fopen ignores the "x" of "wbx" and would empty a file.
    const int fd = _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                          _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        return std::error_code(errno, std::generic_category());
    }
    std::error_code error;
    for (std::span<const std::uint8_t> piece : {head, body, Zeros(zeros)}) {
        while (!error && !piece.empty()) {
            const unsigned chunk =
                static_cast<unsigned>(std::min<std::size_t>(piece.size(), 1u << 30));
            const int n = _write(fd, piece.data(), chunk);
            if (n <= 0) {
                error = std::error_code(n < 0 ? errno : ENOSPC, std::generic_category());
            } else {
                piece = piece.subspan(static_cast<std::size_t>(n));
            }
        }
    }
    if (!error && _commit(fd) != 0) {
        error = std::error_code(errno, std::generic_category());
    }
    if (_close(fd) != 0 && !error) {
        error = std::error_code(errno, std::generic_category());
    }
    return error;
}

bool IsHidden(const fs::directory_entry& entry) {
    const DWORD attributes = GetFileAttributesW(entry.path().c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        return std::vector<std::string>(argc > 0 ? argv + 1 : argv, argv + argc);
    }
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i) {
        // An unpaired surrogate becomes U+FFFD: such a name cannot be found, and says so.
        const int length =
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string arg(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), length, nullptr, nullptr);
        arg.resize(arg.size() - 1);  // the terminating zero
        args.push_back(std::move(arg));
    }
    LocalFree(wide);
    return args;
}

bool StandardErrorIsTerminal() {
    return _isatty(_fileno(stderr)) != 0;
}

namespace {

volatile LONG g_interrupted = 0;

BOOL WINAPI NoteInterrupt(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
        return FALSE;
    }
    // The second one goes on to the handler that ends the program.
    return InterlockedExchange(&g_interrupted, 1) == 0 ? TRUE : FALSE;
}

}  // namespace

InterruptWatch::InterruptWatch() {
    InterlockedExchange(&g_interrupted, 0);
    SetConsoleCtrlHandler(NoteInterrupt, TRUE);
}

InterruptWatch::~InterruptWatch() {
    SetConsoleCtrlHandler(NoteInterrupt, FALSE);
}

bool InterruptWatch::interrupted() const {
    return InterlockedCompareExchange(&g_interrupted, 0, 0) != 0;
}

#else

namespace {

std::error_code LastError() {
    return {errno, std::generic_category()};
}

// Closes on every path out of a function.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    int get() const { return m_fd; }
    // Closes now, so that an error on close can be seen: a write may only fail there.
    std::error_code close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 ? std::error_code{} : LastError();
    }

  private:
    int m_fd;
};

bool SameVersion(const struct stat& before, const struct stat& after) {
    return before.st_size == after.st_size && before.st_mtim.tv_sec == after.st_mtim.tv_sec &&
           before.st_mtim.tv_nsec == after.st_mtim.tv_nsec;
}

ReadResult Unreadable() {
    return {ReadOutcome::Unreadable, LastError()};
}

// Reads the file into `bytes`, whatever `bytes` held; ReadWholeFile empties it on failure.
ReadResult ReadInto(const fs::path& path, std::uintmax_t limit, std::vector<std::uint8_t>& bytes) {
    // O_NONBLOCK: opening a FIFO without a writer, or a device, must not hang the run.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        return Unreadable();
    }
    struct stat before {};
    if (::fstat(file.get(), &before) != 0) {
        return Unreadable();
    }
    if (!S_ISREG(before.st_mode)) {
        return {ReadOutcome::NotAFile, {}};
    }
    if (before.st_size < 0 || static_cast<std::uintmax_t>(before.st_size) > limit) {
        return {ReadOutcome::TooLarge, std::make_error_code(std::errc::file_too_large)};
    }
    // One byte more than the length says, to see a file that has grown since.
    const auto size = static_cast<std::size_t>(before.st_size);
    bytes.resize(size + 1);
    std::size_t got = 0;
    while (got <= size) {
        const ssize_t n = ::read(file.get(), bytes.data() + got, size + 1 - got);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Unreadable();
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    struct stat after {};
    if (::fstat(file.get(), &after) != 0) {
        return Unreadable();
    }
    // A card that another program is saving would come out half old and half new, or cut short.
    if (got != size || !SameVersion(before, after)) {
        return {ReadOutcome::Changed, {}};
    }
    bytes.resize(size);
    return {ReadOutcome::Read, {}};
}

}  // namespace

std::error_code CreateAndWrite(const fs::path& path, std::span<const std::uint8_t> head,
                               std::span<const std::uint8_t> body, std::size_t zeros) {
    FileDescriptor file(
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
    if (file.get() < 0) {
        return LastError();
    }
    constexpr std::size_t kPieces = 3;
    std::span<const std::uint8_t> pieces[kPieces] = {head, body, Zeros(zeros)};
    std::size_t first = 0;  // the first piece not yet fully written
    while (first < kPieces) {
        if (pieces[first].empty()) {
            ++first;
            continue;
        }
        iovec vectors[kPieces];
        int count = 0;
        for (std::size_t i = first; i < kPieces; ++i) {
            vectors[count].iov_base = const_cast<std::uint8_t*>(pieces[i].data());
            vectors[count].iov_len = pieces[i].size();
            ++count;
        }
        const ssize_t n = ::writev(file.get(), vectors, count);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return LastError();
        }
        auto written = static_cast<std::size_t>(n);
        while (first < kPieces && written >= pieces[first].size()) {
            written -= pieces[first].size();
            pieces[first] = {};
            ++first;
        }
        if (first < kPieces) {
            pieces[first] = pieces[first].subspan(written);
        }
    }
    while (::fsync(file.get()) != 0) {
        if (errno != EINTR) {
            return LastError();
        }
    }
    return file.close();
}

bool IsHidden(const fs::directory_entry& entry) {
    const fs::path name = entry.path().filename();
    return !name.empty() && name.native().front() == '.';
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    return std::vector<std::string>(argc > 0 ? argv + 1 : argv, argv + argc);
}

bool StandardErrorIsTerminal() {
    return isatty(STDERR_FILENO) == 1;
}

namespace {

volatile std::sig_atomic_t g_interrupted = 0;
struct sigaction g_previous {};

extern "C" void NoteInterrupt(int) {
    g_interrupted = 1;
}

}  // namespace

InterruptWatch::InterruptWatch() {
    g_interrupted = 0;
    struct sigaction action {};
    action.sa_handler = NoteInterrupt;
    sigemptyset(&action.sa_mask);
    // The second interrupt finds the default disposition again, which ends the program.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, &g_previous);
}

InterruptWatch::~InterruptWatch() {
    sigaction(SIGINT, &g_previous, nullptr);
}

bool InterruptWatch::interrupted() const {
    return g_interrupted != 0;
}

#endif

ReadResult ReadWholeFile(const fs::path& path, std::uintmax_t limit,
                         std::vector<std::uint8_t>& bytes) {
    // The buffer keeps its length from the card before. Cards are mostly of one length, so
    // growing it to this card's length writes no zeros over bytes the read then replaces.
    const ReadResult result = ReadInto(path, limit, bytes);
    if (result.outcome != ReadOutcome::Read) {
        bytes.clear();
    }
    return result;
}

}  // namespace core::native
