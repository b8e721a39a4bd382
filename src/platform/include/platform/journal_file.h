#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace sortwick::platform {

// A file held open for appending only, for a log that must never lose what it already holds.
// Every append lands at the end of the file as it is at that moment (O_APPEND on POSIX,
// FILE_APPEND_DATA on Windows), so what one writer appends is never written over by another
// and never lands in the middle of it. Move-only; closes what it holds when it goes.
class AppendFile {
public:
    AppendFile() = default;
    ~AppendFile() { close(); }
    AppendFile(AppendFile&& other) noexcept { *this = std::move(other); }
    AppendFile& operator=(AppendFile&& other) noexcept;
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // Opens the regular file at `path` for appending, creating it when missing (POSIX: mode
    // 0600, as it tells what the user's files went through). A link at `path` is not
    // followed (POSIX: ELOOP). On failure the returned file is closed and `status` tells
    // the system's error; on success `status` is cleared.
    static AppendFile open(const std::string& path, Status& status);

    bool isOpen() const { return m_native != kClosed; }

    // Writes all of `bytes` at the end of the file. On failure a part of them may have been
    // written; the status tells the system's error. Fails with an invalid-handle error
    // (EBADF, ERROR_INVALID_HANDLE) when closed.
    Status append(std::string_view bytes);

    // Makes everything appended so far durable on disk (fsync, FlushFileBuffers).
    Status sync();

    // Closes the file; a failed close is not reported, since sync() is the call that
    // tells whether what was appended reached the disk.
    void close();

private:
    static constexpr std::intptr_t kClosed = -1;
    std::intptr_t m_native = kClosed;
};

inline AppendFile& AppendFile::operator=(AppendFile&& other) noexcept {
    if (this != &other) {
        close();
        m_native = other.m_native;
        other.m_native = kClosed;
    }
    return *this;
}

// The size and the modification time of the regular file at `path`, following links;
// nothing when no regular file is there or it cannot be looked at.
std::optional<FileInfo> regularFileInfo(const std::string& path);

// Whether defaultJournalFolder creates the folder.
enum class MakeFolder : bool { No, Yes };

// The folder for the journal of file operations, ending in one separator, created when
// missing (POSIX: with every missing level, mode 0700). POSIX: "$XDG_STATE_HOME/sortwick/",
// or "$HOME/.local/state/sortwick/" when XDG_STATE_HOME is unset, empty or not absolute;
// Windows: "Sortwick\" in the user's local application data (FOLDERID_LocalAppData).
// Nothing when the environment names no such folder; a folder that cannot be created (a file
// in its place, no rights) is still returned, for the journal to tell why it cannot be written.
// With MakeFolder::No nothing is created, for a reader: the folder is given whether it is
// there or not.
std::optional<std::string> defaultJournalFolder(MakeFolder make = MakeFolder::Yes);

}  // namespace sortwick::platform
