#include "core/file_access.h"

#include <algorithm>
#include <atomic>
#include <random>
#include <string>

#include "core/native_io.h"

namespace core {

namespace fs = std::filesystem;

bool FileExists(const fs::path& path) noexcept {
    if (path.empty()) {
        return false;
    }
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    return !error && size > 0;
}

ReadResult ReadSourceFile(const fs::path& path, std::vector<std::uint8_t>& bytes) noexcept {
    try {
        const ReadResult result = native::ReadWholeFile(path, kMaxSourceSize, bytes);
        if (result.outcome == ReadOutcome::Read && bytes.empty()) {
            return {ReadOutcome::Empty, {}};
        }
        return result;
    } catch (const std::bad_alloc&) {
        bytes.clear();
        return {ReadOutcome::Unreadable, std::make_error_code(std::errc::not_enough_memory)};
    }
}

namespace {

// A hidden name in the target's folder, so that it is never listed as a source nor shown to the
// user, and unlikely to meet another program's temporary files.
fs::path TemporaryPathFor(const fs::path& target) {
    static std::atomic<std::uint64_t> counter{0};
    static const std::uint64_t salt = [] {
        // The clock serves where the system offers no random source; the counter keeps the names
        // of one process apart either way.
        try {
            std::random_device device;
            return (static_cast<std::uint64_t>(device()) << 32) ^ device();
        } catch (const std::exception&) {
            return static_cast<std::uint64_t>(
                std::chrono::steady_clock::now().time_since_epoch().count());
        }
    }();
    const std::uint64_t tag = salt + counter.fetch_add(1);
    fs::path name = target.filename();
    name += ".";
    name += std::to_string(tag % 100000000u);
    name += ".part";
    return target.parent_path() / (fs::path(".") += name);
}

// The names TemporaryPathFor makes, for an output whose name ends in "." + `extension`.
template <class Char>
bool IsTemporaryName(std::basic_string_view<Char> name, std::string_view extension) {
    const auto endsWith = [](std::basic_string_view<Char> text, std::string_view ending) {
        return text.size() >= ending.size() &&
               std::equal(ending.begin(), ending.end(), text.end() - ending.size(),
                          [](char a, Char b) { return Char(static_cast<unsigned char>(a)) == b; });
    };
    constexpr std::string_view kSuffix = ".part";
    if (name.size() < 1 + kSuffix.size() || name.front() != Char('.') || !endsWith(name, kSuffix)) {
        return false;
    }
    name = name.substr(1, name.size() - 1 - kSuffix.size());  // "<output name>.<digits>"
    const auto dot = name.rfind(Char('.'));
    if (dot == name.npos) {
        return false;
    }
    const auto digits = name.substr(dot + 1);
    if (digits.empty() || digits.size() > 8 ||
        !std::all_of(digits.begin(), digits.end(),
                     [](Char c) { return c >= Char('0') && c <= Char('9'); })) {
        return false;
    }
    const auto output = name.substr(0, dot);
    return output.size() > extension.size() && endsWith(output, extension) &&
           output[output.size() - extension.size() - 1] == Char('.');
}

}  // namespace

bool RemoveAbandonedTemporary(const fs::directory_entry& entry, std::string_view extension,
                              fs::file_time_type now) noexcept {
    try {
        using View = std::basic_string_view<fs::path::value_type>;
        const fs::path name = entry.path().filename();
        if (!IsTemporaryName(View(name.native()), extension)) {
            return false;
        }
        std::error_code error;
        if (!fs::is_regular_file(fs::symlink_status(entry.path(), error)) || error) {
            return false;
        }
        const fs::file_time_type written = fs::last_write_time(entry.path(), error);
        if (error || written > now - kAbandonedAfter) {
            return false;
        }
        return fs::remove(entry.path(), error) && !error;
    } catch (const std::exception&) {
        return false;
    }
}

WriteResult WriteOutputFile(const fs::path& target, ByteView head, ByteView body,
                            std::size_t zeros) noexcept {
    try {
        std::error_code error;
        const fs::file_status existing = fs::symlink_status(target, error);
        if (native::IsReadOnly(existing)) {
            return {WriteOutcome::ReadOnly, std::make_error_code(std::errc::permission_denied)};
        }
        if (fs::is_directory(existing)) {
            return {WriteOutcome::Failed, std::make_error_code(std::errc::is_a_directory)};
        }

        // A name taken by a leftover temporary file is simply skipped.
        constexpr int kAttempts = 8;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            const fs::path temporary = TemporaryPathFor(target);
            // On the disk before the rename, whether it replaces a file or not: a power cut soon
            // after could otherwise leave an empty or cut-short file under the output's name, and
            // cardconv would take a cut-short card there for a different one. What it costs on a
            // disk: bench/README.md.
            error = native::CreateAndWrite(temporary, head, body, zeros);
            if (error == std::errc::file_exists) {
                continue;
            }
            if (!error) {
                fs::rename(temporary, target, error);
                if (!error) {
                    return {WriteOutcome::Written, {}};
                }
            }
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return {WriteOutcome::Failed, error};
        }
        return {WriteOutcome::Failed, error};
    } catch (const std::system_error& failure) {  // filesystem_error among them
        return {WriteOutcome::Failed, failure.code()};
    } catch (const std::bad_alloc&) {
        return {WriteOutcome::Failed, std::make_error_code(std::errc::not_enough_memory)};
    } catch (const std::length_error&) {  // a name too long to be spelt
        return {WriteOutcome::Failed, std::make_error_code(std::errc::filename_too_long)};
    } catch (const std::exception&) {  // none of the above can be thrown here: a fault of ours
        return {WriteOutcome::Failed, std::make_error_code(std::errc::state_not_recoverable)};
    }
}

}  // namespace core
