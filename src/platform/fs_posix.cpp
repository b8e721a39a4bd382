#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "errno_posix.h"
#include "platform/file_system.h"

namespace sortwick::platform {

namespace {

using posix::errnoStatus;

// A path without its trailing separators (except the root itself), so that lstat looks
// at a link named by a folder path instead of following it.
std::string withoutTrailingSeparator(const std::string& path) {
    std::size_t end = path.size();
    while (end > 1 && path[end - 1] == '/') {
        --end;
    }
    return path.substr(0, end);
}

// The name after the last separator of a path that names a file.
std::string_view nameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string_view(path)
                                      : std::string_view(path).substr(slash + 1);
}

// The folder part of a file path: everything up to and with its last separator, or "."
// for a bare name.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

bool isHiddenName(std::string_view name) { return !name.empty() && name.front() == '.'; }

EntryKind kindOfMode(mode_t mode) {
    if (S_ISREG(mode)) {
        return EntryKind::File;
    }
    if (S_ISDIR(mode)) {
        return EntryKind::Folder;
    }
    return EntryKind::System;
}

// Writes all of `bytes`, going on after short writes and interruptions.
bool writeAll(int fd, const std::string& bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (written == 0) {
            errno = EIO;  // a regular file that takes nothing would loop for ever
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

int renameNoReplace(const char* source, const char* destination) {
#if defined(RENAME_NOREPLACE)
    return ::renameat2(AT_FDCWD, source, AT_FDCWD, destination, RENAME_NOREPLACE);
#else
    return static_cast<int>(
        ::syscall(SYS_renameat2, AT_FDCWD, source, AT_FDCWD, destination, 1u /* NOREPLACE */));
#endif
}

class PosixFileSystem final : public FileSystem {
public:
    void setCaseFoldRoot(const std::string& root) override { m_caseRoot = root; }

    std::string resolveFolder(const std::string& folder) override { return folder; }

    bool listFolder(const std::string& folder, std::vector<Entry>& entries) override {
        DIR* dir = ::opendir(folder.c_str());
        if (dir == nullptr) {
            return false;
        }
        const std::size_t before = entries.size();
        bool readable = true;
        for (;;) {
            errno = 0;
            const dirent* item = ::readdir(dir);
            if (item == nullptr) {
                readable = errno == 0;
                break;
            }
            const std::string_view name(item->d_name);
            if (name == "." || name == "..") {
                continue;
            }
            EntryKind kind = EntryKind::System;
            switch (item->d_type) {
                case DT_REG:
                    kind = EntryKind::File;
                    break;
                case DT_DIR:
                    kind = EntryKind::Folder;
                    break;
                case DT_UNKNOWN: {
                    struct stat info {};
                    if (::fstatat(::dirfd(dir), item->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
                        continue;  // gone since the listing read it
                    }
                    kind = kindOfMode(info.st_mode);
                    break;
                }
                default:
                    break;
            }
            entries.push_back(Entry{std::string(name), kind, isHiddenName(name), false,
                                    static_cast<std::uint64_t>(item->d_ino)});
        }
        ::closedir(dir);
        if (!readable) {
            entries.resize(before);
        }
        return readable;
    }

    bool fileExists(const std::string& path) override {
        struct stat info {};
        return !isHiddenName(nameOf(path)) && ::lstat(path.c_str(), &info) == 0 &&
               S_ISREG(info.st_mode);
    }

    bool entryExists(const std::string& path) override {
        struct stat info {};
        return ::lstat(withoutTrailingSeparator(path).c_str(), &info) == 0;
    }

    bool folderExists(const std::string& path) override {
        struct stat info {};
        return ::lstat(withoutTrailingSeparator(path).c_str(), &info) == 0 &&
               S_ISDIR(info.st_mode);
    }

    Status createFolder(const std::string& path) override {
        if (::mkdir(path.c_str(), 0777) != 0) {
            return errnoStatus(errno);
        }
        return Status{};
    }

    Status removeFolder(const std::string& path) override {
        if (::rmdir(path.c_str()) == 0) {
            return Status{};
        }
        const int error = errno;
        switch (error) {
            case ENOTEMPTY:
            case EEXIST:
            case EACCES:
            case EPERM:
            case EBUSY:
            case ENOENT:
                return Status{kErrorPathAccess, posix::errnoText(error)};
            default:
                return errnoStatus(error);
        }
    }

    MoveResult moveNoReplace(const std::string& source, const std::string& destination) override {
        if (renameNoReplace(source.c_str(), destination.c_str()) == 0) {
            return MoveResult::Moved;
        }
        if (errno == EINVAL || errno == ENOSYS) {
            return moveByLink(source, destination);
        }
        return errno == EEXIST || errno == ENOTEMPTY ? MoveResult::DestinationTaken
                                                     : MoveResult::Failed;
    }

    Status moveReplace(const std::string& source, const std::string& destination) override {
        if (::rename(source.c_str(), destination.c_str()) != 0) {
            return errnoStatus(errno);
        }
        return Status{};
    }

    bool sameFile(const std::string& a, const std::string& b) override {
        struct stat first {};
        struct stat second {};
        return ::lstat(a.c_str(), &first) == 0 && ::lstat(b.c_str(), &second) == 0 &&
               first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    }

    bool inUse(const std::string& path, std::uint64_t) override { return leaseRefused(path); }

    Status readFile(const std::string& path, std::string& bytes) override {
        // Non-blocking, so that a FIFO of that name cannot hang the program.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            return errnoStatus(errno);
        }
        struct stat info {};
        if (::fstat(fd, &info) != 0) {
            const int error = errno;
            ::close(fd);
            return errnoStatus(error);
        }
        if (!S_ISREG(info.st_mode)) {
            ::close(fd);
            return errnoStatus(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
        }
        std::string content;
        content.reserve(static_cast<std::size_t>(info.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0) {
                if (errno == EINTR) {
                    continue;
                }
                const int error = errno;
                ::close(fd);
                return errnoStatus(error);
            }
            if (got == 0) {
                break;
            }
            content.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(fd);
        bytes = std::move(content);
        return Status{};
    }

    Status createEmptyFile(const std::string& path) override {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            return errnoStatus(errno);
        }
        if (::close(fd) != 0) {
            return errnoStatus(errno);
        }
        return Status{};
    }

    Status writeFileAtomic(const std::string& path, const std::string& bytes) override {
        const std::string folder = folderOf(path);
        std::string temporary;
        int fd = -1;
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            temporary = temporaryNameFor(path);
            fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST) {
                return errnoStatus(errno);
            }
        }
        if (fd < 0) {
            return errnoStatus(EEXIST);
        }
        const auto fail = [&](int error) {
            if (fd >= 0) {
                ::close(fd);
            }
            ::unlink(temporary.c_str());
            return errnoStatus(error);
        };
        struct stat old {};
        if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
            ::fchmod(fd, old.st_mode & 07777) != 0) {
            return fail(errno);
        }
        if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
            return fail(errno);
        }
        const int closed = ::close(fd);
        fd = -1;
        if (closed != 0) {
            return fail(errno);
        }
        if (::rename(temporary.c_str(), path.c_str()) != 0) {
            return fail(errno);
        }
        syncFolder(folder);
        return Status{};
    }

private:
    // The link and unlink pair for file systems without a no-replace rename: link fails
    // with EEXIST by itself when the destination is taken.
    static MoveResult moveByLink(const std::string& source, const std::string& destination) {
        if (::link(source.c_str(), destination.c_str()) != 0) {
            return errno == EEXIST ? MoveResult::DestinationTaken : MoveResult::Failed;
        }
        if (::unlink(source.c_str()) != 0) {
            // Two names for one file would count as a move to the caller; undo it.
            ::unlink(destination.c_str());
            return MoveResult::Failed;
        }
        return MoveResult::Moved;
    }

    // A write lease is refused while any other descriptor has the file open, in this
    // process or another one.
    static bool leaseRefused(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            // Another process holds a lease on it: it is busy with the file.
            return errno == EWOULDBLOCK;
        }
        bool busy = false;
        if (::fcntl(fd, F_SETLEASE, F_WRLCK) == 0) {
            ::fcntl(fd, F_SETLEASE, F_UNLCK);
        } else {
            // Any other refusal (no lease support, not the owner) leaves the file free.
            busy = errno == EAGAIN || errno == EBUSY;
        }
        ::close(fd);
        return busy;
    }

    static std::string temporaryNameFor(const std::string& path) {
        static std::atomic<unsigned> counter{0};
        return folderOf(path) + "." + std::string(nameOf(path)) + ".tmp-" +
               std::to_string(::getpid()) + "-" + std::to_string(counter++);
    }

    // Makes the rename itself durable. A failure here is deliberately not reported: the
    // new content is already what every reader sees, so "old file left whole" would be
    // false.
    static void syncFolder(const std::string& folder) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }

    std::string m_caseRoot;
};

}  // namespace

std::unique_ptr<FileSystem> makeNativeFileSystem() { return std::make_unique<PosixFileSystem>(); }

bool isAbsolutePath(const std::string& path) { return !path.empty() && path.front() == '/'; }

}  // namespace sortwick::platform
