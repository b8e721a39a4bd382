#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "case_fold_posix.h"
#include "errno_posix.h"
#include "open_files_posix.h"
#include "platform/file_system.h"
#include "write_temporary.h"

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

// The folder part of a file path: everything up to and with its last separator, or "./"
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

// Each operation is tried on the path as given first; only when a level of it is not
// found (ENOENT, ENOTDIR) are its folder levels looked up whatever their case, and the
// operation is tried once more on the on-disk spelling.
class PosixFileSystem final : public FileSystem {
    using Levels = posix::CaseFolder::Levels;

public:
    void setCaseFoldRoot(const std::string& root) override { m_case.setRoot(root); }

    std::string resolveFolder(const std::string& folder) override {
        return m_case.resolve(folder, Levels::All);
    }

    bool listFolder(const std::string& folder, std::vector<Entry>& entries) override {
        if (listExact(folder, entries)) {
            return true;
        }
        const auto other = m_case.retryPath(folder, Levels::All, errno);
        return other && listExact(*other, entries);
    }

    bool fileExists(const std::string& path) override {
        if (isHiddenName(nameOf(path))) {
            return false;
        }
        struct stat info {};
        return lstatFolded(path, Levels::Parents, info) && S_ISREG(info.st_mode);
    }

    bool entryExists(const std::string& path) override {
        struct stat info {};
        // A trailing separator says the last level is a folder, found whatever its case.
        return lstatFolded(withoutTrailingSeparator(path),
                           path.ends_with('/') ? Levels::All : Levels::Parents, info);
    }

    bool folderExists(const std::string& path) override {
        const std::string exact = withoutTrailingSeparator(path);
        struct stat info {};
        if (::lstat(exact.c_str(), &info) == 0) {
            if (S_ISDIR(info.st_mode)) {
                return true;
            }
            // A file or link of that exact name may stand beside the folder itself.
            errno = ENOTDIR;
        }
        const auto other = m_case.retryPath(exact, Levels::All, errno);
        return other && ::lstat(other->c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }

    Status createFolder(const std::string& path) override {
        const std::string exact = withoutTrailingSeparator(path);
        if (!m_case.below(exact)) {
            return ::mkdir(path.c_str(), 0777) == 0 ? Status{} : errnoStatus(errno);
        }
        // Folder levels are one whatever their case: a folder that exists in another
        // spelling is this folder, and a second one beside it would split its files.
        const std::string parent = m_case.resolve(folderOf(exact), Levels::All);
        const std::string_view name = nameOf(exact);
        if (m_case.findLevel(parent, name)) {
            return errnoStatus(EEXIST);
        }
        if (::mkdir((parent + std::string(name)).c_str(), 0777) != 0) {
            return errnoStatus(errno);
        }
        m_case.noteCreated(parent, name);
        return Status{};
    }

    Status removeFolder(const std::string& path) override {
        if (::rmdir(path.c_str()) == 0) {
            return Status{};
        }
        int error = errno;
        if (const auto other = m_case.retryPath(path, Levels::All, error)) {
            if (::rmdir(other->c_str()) == 0) {
                return Status{};
            }
            error = errno;
        }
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
        const MoveResult result = moveNoReplaceExact(source, destination);
        if (result != MoveResult::Failed) {
            return result;
        }
        const int error = errno;
        const auto otherSource = m_case.retryPath(source, Levels::Parents, error);
        const auto otherDestination = m_case.retryPath(destination, Levels::Parents, error);
        if (!otherSource && !otherDestination) {
            return result;
        }
        return moveNoReplaceExact(otherSource.value_or(source),
                                  otherDestination.value_or(destination));
    }

    Status moveReplace(const std::string& source, const std::string& destination) override {
        // rename() between two names of one file succeeds without doing anything, which
        // would report a move that did not happen.
        if (sameFile(source, destination)) {
            return errnoStatus(EEXIST);
        }
        if (::rename(source.c_str(), destination.c_str()) == 0) {
            return Status{};
        }
        const int error = errno;
        const auto otherSource = m_case.retryPath(source, Levels::Parents, error);
        const auto otherDestination = m_case.retryPath(destination, Levels::Parents, error);
        if (!otherSource && !otherDestination) {
            return errnoStatus(error);
        }
        if (::rename(otherSource.value_or(source).c_str(),
                     otherDestination.value_or(destination).c_str()) != 0) {
            return errnoStatus(errno);
        }
        return Status{};
    }

    std::optional<FileInfo> fileInfo(const std::string& path) override {
        struct stat info {};
        if (!lstatFolded(path, Levels::Parents, info) || !S_ISREG(info.st_mode)) {
            return std::nullopt;
        }
        return FileInfo{static_cast<std::uint64_t>(info.st_size),
                        static_cast<std::int64_t>(info.st_mtim.tv_sec)};
    }

    bool sameFile(const std::string& a, const std::string& b) override {
        struct stat first {};
        struct stat second {};
        return lstatFolded(a, Levels::Parents, first) && lstatFolded(b, Levels::Parents, second) &&
               first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    }

    bool inUse(const std::string& path, std::uint64_t id) override {
        if (!m_openFiles.ready()) {
            const auto started = std::chrono::steady_clock::now();
            auto refused = posix::writeLeaseRefused(path);
            if (!refused) {
                if (const auto other = m_case.retryPath(path, Levels::Parents, errno)) {
                    refused = posix::writeLeaseRefused(*other);
                }
            }
            m_openFiles.spentOnLease(std::chrono::steady_clock::now() - started);
            return refused.value_or(false);  // gone: nothing of it is being written
        }
        // The listing's id settles most files without a system call: only an id that some
        // open file carries needs the lstat that tells devices apart.
        if (id != 0 && !m_openFiles.mayBeOpen(id)) {
            return false;
        }
        struct stat info {};
        return lstatFolded(path, Levels::Parents, info) && S_ISREG(info.st_mode) &&
               m_openFiles.isOpen(info.st_dev, info.st_ino);
    }

    Status readFile(const std::string& path, std::string& bytes) override {
        constexpr std::size_t kWhole = std::numeric_limits<std::size_t>::max();
        Status status = readExact(path, kWhole, bytes);
        if (const auto other = m_case.retryPath(path, Levels::Parents, status.code)) {
            status = readExact(*other, kWhole, bytes);
        }
        return status;
    }

    Status createEmptyFile(const std::string& path) override {
        Status status = createEmptyExact(path);
        if (const auto other = m_case.retryPath(path, Levels::Parents, status.code)) {
            status = createEmptyExact(*other);
        }
        return status;
    }

    Status writeFileAtomic(const std::string& path, const std::string& bytes) override {
        Status status = writeAtomicExact(path, bytes);
        if (const auto other = m_case.retryPath(path, Levels::Parents, status.code)) {
            status = writeAtomicExact(*other, bytes);
        }
        return status;
    }

    Status readFileStart(const std::string& path, std::size_t limit, std::string& bytes) override {
        Status status = readExact(path, limit, bytes);
        if (const auto other = m_case.retryPath(path, Levels::Parents, status.code)) {
            status = readExact(*other, limit, bytes);
        }
        return status;
    }

    Status removeFile(const std::string& path) override {
        Status status = removeFileExact(path);
        if (const auto other = m_case.retryPath(path, Levels::Parents, status.code)) {
            status = removeFileExact(*other);
        }
        return status;
    }

private:
    // lstat of `path`, and of its on-disk spelling when a level was not found.
    bool lstatFolded(const std::string& path, Levels levels, struct stat& info) {
        if (::lstat(path.c_str(), &info) == 0) {
            return true;
        }
        const auto other = m_case.retryPath(path, levels, errno);
        return other && ::lstat(other->c_str(), &info) == 0;
    }

    // Leaves errno as opendir or readdir set it on failure.
    static bool listExact(const std::string& folder, std::vector<Entry>& entries) {
        DIR* dir = ::opendir(folder.c_str());
        if (dir == nullptr) {
            return false;
        }
        const std::size_t before = entries.size();
        int error = 0;
        for (;;) {
            errno = 0;
            const dirent* item = ::readdir(dir);
            if (item == nullptr) {
                error = errno;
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
        if (error != 0) {
            // A listing cut short would look like a folder that lost entries.
            entries.resize(before);
            errno = error;
            return false;
        }
        return true;
    }

    // Leaves errno set on failure.
    static MoveResult moveNoReplaceExact(const std::string& source,
                                         const std::string& destination) {
        if (renameNoReplace(source.c_str(), destination.c_str()) == 0) {
            return MoveResult::Moved;
        }
        if (errno == EINVAL || errno == ENOSYS) {
            return moveByLink(source, destination);
        }
        return errno == EEXIST || errno == ENOTEMPTY ? MoveResult::DestinationTaken
                                                     : MoveResult::Failed;
    }

    // The link and unlink pair for file systems without a no-replace rename: link fails
    // with EEXIST by itself when the destination is taken.
    static MoveResult moveByLink(const std::string& source, const std::string& destination) {
        if (::link(source.c_str(), destination.c_str()) != 0) {
            return errno == EEXIST ? MoveResult::DestinationTaken : MoveResult::Failed;
        }
        if (::unlink(source.c_str()) != 0) {
            const int error = errno;
            // Two names for one file would not be a move; take the new name back.
            ::unlink(destination.c_str());
            errno = error;
            return MoveResult::Failed;
        }
        return MoveResult::Moved;
    }

    // Reads at most `limit` bytes.
    static Status readExact(const std::string& path, std::size_t limit, std::string& bytes) {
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
        content.reserve(std::min(static_cast<std::size_t>(info.st_size), limit));
        char buffer[65536];
        while (content.size() < limit) {
            const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, limit - content.size()));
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

    // unlink() removes a link itself and refuses a folder (EISDIR, or EPERM on some systems).
    static Status removeFileExact(const std::string& path) {
        if (::unlink(path.c_str()) != 0) {
            return errnoStatus(errno);
        }
        return Status{};
    }

    static Status createEmptyExact(const std::string& path) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            return errnoStatus(errno);
        }
        if (::close(fd) != 0) {
            return errnoStatus(errno);
        }
        return Status{};
    }

    static Status writeAtomicExact(const std::string& path, const std::string& bytes) {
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
        syncFolder(folderOf(path));
        return Status{};
    }

    // Hidden (leading ".") and unique to this process and call, beside the target so the
    // final rename stays on one volume.
    static std::string temporaryNameFor(const std::string& path) {
        static std::atomic<unsigned> counter{0};
        return folderOf(path) + writeTemporaryName(nameOf(path),
                                                   static_cast<unsigned long long>(::getpid()),
                                                   counter++);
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

    posix::CaseFolder m_case;
    posix::OpenFiles m_openFiles;
};

}  // namespace

std::unique_ptr<FileSystem> makeNativeFileSystem() { return std::make_unique<PosixFileSystem>(); }

bool isAbsolutePath(const std::string& path) { return !path.empty() && path.front() == '/'; }

}  // namespace sortwick::platform
