#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "errno_posix.h"
#include "platform/journal_file.h"

namespace sortwick::platform {

namespace {

using posix::errnoStatus;

int fdOf(std::intptr_t native) { return static_cast<int>(native); }

// Makes every missing level of the absolute folder `path` (mode 0700, the state of one user).
bool makeLevels(const std::string& path) {
    for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
        const std::string level = path.substr(0, at);
        if (::mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    ::mkdir(path.c_str(), 0700);  // whether it was made or was there, stat tells
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string withoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

}  // namespace

AppendFile AppendFile::open(const std::string& path, Status& status) {
    AppendFile file;
    // Non-blocking, so that a FIFO of that name cannot hang the program; a regular file
    // ignores the flag.
    const int fd = ::open(
        path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        status = errnoStatus(errno);
        return file;
    }
    file.m_native = fd;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        status = errnoStatus(errno);
        file.close();
        return file;
    }
    if (!S_ISREG(info.st_mode)) {
        status = errnoStatus(EINVAL);
        file.close();
        return file;
    }
    status = Status{};
    return file;
}

Status AppendFile::append(std::string_view bytes) {
    if (!isOpen()) {
        return errnoStatus(EBADF);
    }
    while (!bytes.empty()) {
        const ssize_t written = ::write(fdOf(m_native), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errnoStatus(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return Status{};
}

Status AppendFile::sync() {
    if (!isOpen()) {
        return errnoStatus(EBADF);
    }
    return ::fsync(fdOf(m_native)) == 0 ? Status{} : errnoStatus(errno);
}

void AppendFile::close() {
    if (isOpen()) {
        ::close(fdOf(m_native));
        m_native = kClosed;
    }
}

std::optional<FileInfo> regularFileInfo(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return FileInfo{static_cast<std::uint64_t>(info.st_size),
                    static_cast<std::int64_t>(info.st_mtime)};
}

std::optional<std::string> defaultJournalFolder(MakeFolder make) {
    std::string base;
    const char* stateHome = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    if (stateHome != nullptr && stateHome[0] == '/') {
        base = withoutTrailingSeparators(stateHome);
    } else if (home != nullptr && home[0] == '/') {
        base = withoutTrailingSeparators(home) + "/.local/state";
    } else {
        return std::nullopt;
    }
    if (base == "/") {
        base.clear();
    }
    const std::string folder = base + "/sortwick";
    // A folder that cannot be made (a file in its place, no rights) is still the journal's
    // place: the journal's own open then tells the user why it cannot be written.
    if (make == MakeFolder::Yes) {
        (void)makeLevels(folder);
    }
    return folder + "/";
}

}  // namespace sortwick::platform
