#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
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
#include "fd_posix.h"
#include "open_files_posix.h"
#include "platform/file_services.h"
#include "platform/file_system.h"
#include "recovery_posix.h"
#include "trash_posix.h"
#include "write_temporary.h"

namespace sortwick::platform {

void Folder::close() {
    if (m_native != kClosed) {
        ::close(static_cast<int>(m_native));  // only read through: a failed close loses nothing
        m_native = kClosed;
    }
}

namespace {

using posix::errnoError;
using posix::Fd;

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::error_code errnoCode(int error) { return {error, systemErrorCategory()}; }

int fdOf(const Folder& folder) { return static_cast<int>(folder.native()); }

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

OpenOutcome outcomeOf(int error) {
    switch (error) {
        case 0:
            return OpenOutcome::Opened;
        case ENOENT:
            return OpenOutcome::Missing;
        case ENOTDIR:  // a file has the name
        case ELOOP:    // a link has the name (O_NOFOLLOW)
            return OpenOutcome::NotAFolder;
        default:
            return OpenOutcome::Failed;
    }
}

OpenResult openResult(Folder folder, int error) {
    return OpenResult{std::move(folder), outcomeOf(error),
                      error == 0 ? std::error_code{} : errnoCode(error)};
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

int renameAt(int fromFd, const char* from, int toFd, const char* to, unsigned flags) {
    return ::renameat2(fromFd, from, toFd, to, flags);
}

FileInfo infoOf(const struct stat& info) {
    return FileInfo{
        static_cast<std::uint64_t>(info.st_size), static_cast<std::int64_t>(info.st_mtim.tv_sec),
        static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

bool sameIdentity(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// One class serves both roles, which share its case folding; each factory makes its own.
class PosixFileSystem final : public FileSystem, public FileServices {
public:
    OpenResult openFolder(const std::string& path) override {
        const std::string exact = withoutTrailingSeparator(path);
        Fd fd(::open(exact.c_str(), kFolderFlags));
        if (!fd.valid()) {
            return openResult({}, errno);
        }
        struct stat info {};
        if (::fstat(fd.get(), &info) != 0) {
            return openResult({}, errno);
        }
        std::string held = exact == "/" ? exact : exact + '/';
        return openResult(Folder(fd.release(), std::move(held), info.st_dev, info.st_ino), 0);
    }

    OpenResult openFolder(const Folder& parent, std::string_view name) override {
        if (!isValidName(name)) {
            return openResult({}, EINVAL);
        }
        Folder folder;
        const int error = withFoldedRetry(
            parent, name, [&](const std::string& n) { return openAt(parent, n, folder); });
        return openResult(std::move(folder), error);
    }

    OpenResult makeFolder(const Folder& parent, std::string_view name) override {
        if (!isValidName(name)) {
            return openResult({}, EINVAL);
        }
        Folder folder;
        int error = withFoldedRetry(
            parent, name, [&](const std::string& n) { return openAt(parent, n, folder); });
        if (error == ENOENT) {
            const std::string exact(name);
            // Another program may make it meanwhile; what counts is a folder being there.
            if (::mkdirat(fdOf(parent), exact.c_str(), 0777) == 0 || errno == EEXIST) {
                m_case.noteCreated(fdOf(parent), exact);
                error = openAt(parent, exact, folder);
            } else {
                error = errno;
            }
        }
        return openResult(std::move(folder), error);
    }

    OpenResult makeListedMissingFolder(const Folder& parent, std::string_view name) override {
        if (!isValidName(name)) {
            return openResult({}, EINVAL);
        }
        const std::string exact(name);
        Folder folder;
        if (::mkdirat(fdOf(parent), exact.c_str(), 0777) == 0) {
            m_case.noteCreated(fdOf(parent), exact);
        } else if (errno != EEXIST) {
            return openResult({}, errno);
        }
        const int error = openAt(parent, exact, folder);
        return openResult(std::move(folder), error);
    }

    std::error_code list(const Folder& folder, std::vector<Entry>& entries) override {
        // A descriptor of its own, so the listing's position is not shared with the held one.
        Fd listed(::openat(fdOf(folder), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        // Its state before the listing, so that the case-insensitive lookups may take the
        // listing as their scan of it (a change meanwhile shows in its change time).
        struct stat state {};
        const bool stated = listed.valid() && ::fstat(listed.get(), &state) == 0;
        timespec started{};
        ::clock_gettime(CLOCK_REALTIME, &started);
        const auto began = std::chrono::steady_clock::now();
        const std::size_t first = entries.size();
        const std::error_code error = listAt(std::move(listed), entries);
        if (!error && stated) {
            m_case.noteListing(state, started, std::chrono::steady_clock::now() - began, entries,
                               first);
        }
        return error;
    }

    bool fileExists(const Folder& folder, std::string_view name) override {
        struct stat info {};
        return !isHiddenName(name) && statAt(folder, name, info) && S_ISREG(info.st_mode);
    }

    bool entryExists(const Folder& folder, std::string_view name) override {
        struct stat info {};
        return statAt(folder, name, info);
    }

    std::optional<FileInfo> fileInfo(const Folder& folder, std::string_view name) override {
        struct stat info {};
        if (!statAt(folder, name, info) || !S_ISREG(info.st_mode)) {
            return std::nullopt;
        }
        return infoOf(info);
    }

    CheckedMove moveChecked(const Folder& from, std::string_view name, const MoveCheck& check,
                            const Folder& to, std::string_view newName) override {
        CheckedMove result;
        if (!isValidName(name) || !isValidName(newName)) {
            result.error = errnoCode(EINVAL);
            return result;
        }
        const std::string source(name);
        const std::string destination(newName);
        // The entry itself, never what a link points to: only the listed regular file moves.
        // A swap after this look moves the swapped-in entry by its name, inside the drop
        // folder, and never follows it.
        struct stat info {};
        if (::fstatat(fdOf(from), source.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            result.sourceMissing = errno == ENOENT;
            result.error = errnoCode(errno);
            return result;  // gone
        }
        if (!S_ISREG(info.st_mode)) {
            result.result = MoveResult::SourceChanged;
            return result;
        }
        result.file = infoOf(info);
        if (check.expected ? result.file != *check.expected
                           : check.id != 0 && info.st_ino != check.id) {
            result.result = MoveResult::SourceChanged;
            return result;
        }
        if (renameAt(fdOf(from), source.c_str(), fdOf(to), destination.c_str(), RENAME_NOREPLACE) ==
            0) {
            result.result = MoveResult::Moved;
            return result;
        }
        if (errno == EINVAL || errno == ENOSYS) {
            result.result = moveByLink(fdOf(from), source, fdOf(to), destination);
        } else {
            result.result = errno == EEXIST || errno == ENOTEMPTY ? MoveResult::DestinationTaken
                                                                  : MoveResult::Failed;
        }
        if (result.result == MoveResult::Failed) {
            result.error = errnoCode(errno);
        }
        return result;
    }

    ReplaceResult replaceChecked(const Folder& from, std::string_view name, std::uint64_t id,
                                 const Folder& to, std::string_view waitingName,
                                 const ReplaceCheck& check) override {
        ReplaceResult result;
        if (!isValidName(name) || !isValidName(waitingName)) {
            result.error = errnoCode(EINVAL);
            return result;
        }
        const std::string source(name);
        const std::string waiting(waitingName);
        struct stat incoming {};
        struct stat old {};
        if (::fstatat(fdOf(from), source.c_str(), &incoming, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(incoming.st_mode) || (id != 0 && incoming.st_ino != id)) {
            result.outcome = ReplaceOutcome::SourceChanged;
            return result;
        }
        if (::fstatat(fdOf(to), waiting.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(old.st_mode)) {
            result.outcome = ReplaceOutcome::WaitingGone;
            return result;
        }
        if (check.waiting && infoOf(old) != *check.waiting) {
            result.outcome = ReplaceOutcome::WaitingChanged;
            return result;
        }
        // rename() between two names of one file succeeds without doing anything.
        if (sameIdentity(incoming, old)) {
            result.outcome = ReplaceOutcome::SameFile;
            return result;
        }
        // The exchange is atomic: the waiting name always has a file. What each name holds
        // afterwards is checked, since either may have been swapped or written to after the
        // looks above; anything but the listed files is exchanged back.
        if (renameAt(fdOf(from), source.c_str(), fdOf(to), waiting.c_str(), RENAME_EXCHANGE) != 0) {
            result.error = errnoCode(errno);
            return result;
        }
        const auto exchangeBack = [&](ReplaceOutcome outcome, int error) {
            result.outcome = outcome;
            result.error = error == 0 ? std::error_code{} : errnoCode(error);
            if (renameAt(fdOf(from), source.c_str(), fdOf(to), waiting.c_str(), RENAME_EXCHANGE) !=
                0) {
                // Both entries are still there, each under the other's name.
                result.outcome = ReplaceOutcome::Failed;
                result.error = errnoCode(errno);
            }
            return result;
        };
        struct stat arrived {};
        struct stat left {};
        const bool asListed =
            ::fstatat(fdOf(to), waiting.c_str(), &arrived, AT_SYMLINK_NOFOLLOW) == 0 &&
            sameIdentity(arrived, incoming) &&
            ::fstatat(fdOf(from), source.c_str(), &left, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(left.st_mode);
        if (!asListed) {
            return exchangeBack(ReplaceOutcome::SourceChanged, 0);
        }
        if (check.waiting && infoOf(left) != *check.waiting) {
            return exchangeBack(ReplaceOutcome::WaitingChanged, 0);
        }
        // The replaced file now has the incoming file's old name; it goes to the trash, else
        // to the recovery folder. Where neither takes it, nothing is replaced: the user asked
        // for a replace an undo can take back.
        const std::string originalPath = to.path() + waiting;
        const posix::TrashResult trashed =
            posix::moveToTrash(fdOf(from), source, left.st_dev, originalPath);
        if (trashed.outcome == posix::TrashResult::Trashed) {
            result.keptAt = trashed.path;
        } else {
            const Folder& root = check.recoveryIn != nullptr ? *check.recoveryIn : to;
            int error = 0;
            std::optional<std::string> kept = posix::keepInRecovery(
                fdOf(from), source, left.st_dev, fdOf(root), root.path(), waiting, check, error);
            if (!kept) {
                return exchangeBack(ReplaceOutcome::Failed, error);
            }
            result.keptAt = std::move(*kept);
        }
        result.outcome = ReplaceOutcome::Replaced;
        result.incoming = infoOf(incoming);
        return result;
    }

    RemoveResult removeFolder(const Folder& parent, std::string_view name) override {
        if (!isValidName(name)) {
            return RemoveResult{RemoveOutcome::Failed, errnoCode(EINVAL)};
        }
        const std::string exact(name);
        // A link of that name fails with ENOTDIR: it is left alone like a busy folder.
        if (::unlinkat(fdOf(parent), exact.c_str(), AT_REMOVEDIR) == 0) {
            return RemoveResult{RemoveOutcome::Removed, {}};
        }
        const int error = errno;
        switch (error) {
            case ENOTEMPTY:
            case EEXIST:
                return RemoveResult{RemoveOutcome::NotEmpty, errnoCode(error)};
            case EACCES:
            case EPERM:
            case EBUSY:
            case ENOENT:
            case ENOTDIR:
            case ELOOP:
                return RemoveResult{RemoveOutcome::Busy, errnoCode(error)};
            default:
                return RemoveResult{RemoveOutcome::Failed, errnoCode(error)};
        }
    }

    RestoreResult restoreFromTrash(const std::string& keptAt, const Folder& to,
                                   std::string_view name) override {
        if (!isValidName(name)) {
            return RestoreResult{RestoreOutcome::Failed, errnoCode(EINVAL), {}};
        }
        const std::string exact(name);
        if (posix::isRecoveryPath(keptAt)) {
            return posix::restoreFromRecovery(keptAt, fdOf(to), exact, to.path());
        }
        return posix::restoreFromTrash(keptAt, fdOf(to), exact, to.path() + exact);
    }

    bool inUse(const Folder& folder, std::string_view name, std::uint64_t id) override {
        if (!isValidName(name)) {
            return false;
        }
        if (!m_openFiles.ready()) {
            const std::string exact(name);
            const auto started = std::chrono::steady_clock::now();
            const auto refused = posix::writeLeaseRefusedAt(fdOf(folder), exact.c_str());
            m_openFiles.spentOnLease(std::chrono::steady_clock::now() - started);
            return refused.value_or(false);  // gone: nothing of it is being written
        }
        // The listing's id settles most files without a system call: only an id that some
        // open file carries needs the fstatat that tells devices apart.
        if (id != 0 && !m_openFiles.mayBeOpen(id)) {
            return false;
        }
        const std::string exact(name);
        struct stat info {};
        return ::fstatat(fdOf(folder), exact.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
               S_ISREG(info.st_mode) && m_openFiles.isOpen(info.st_dev, info.st_ino);
    }

    void passStarted() override { m_openFiles.passStarted(); }
    void previewStarted() override { m_openFiles.previewStarted(); }

    std::error_code listFolder(const std::string& folder, std::vector<Entry>& entries) override {
        return listAt(Fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), entries);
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
        return ::lstat(withoutTrailingSeparator(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }

    std::error_code createFolder(const std::string& path) override {
        return ::mkdir(withoutTrailingSeparator(path).c_str(), 0777) == 0 ? std::error_code{}
                                                                          : errnoError(errno);
    }

    std::error_code readFile(const std::string& path, std::string& bytes) override {
        return readExact(path, std::numeric_limits<std::size_t>::max(), bytes);
    }

    std::error_code readFileStart(const std::string& path, std::size_t limit,
                                  std::string& bytes) override {
        return readExact(path, limit, bytes);
    }

    bool isReadOnly(const std::string& path) override {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
               (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    }

    std::error_code readFileEnd(const std::string& path, std::size_t limit, std::string& bytes,
                                std::uint64_t& before) override {
        Fd fd;
        struct stat info {};
        if (const std::error_code error = openRegularFile(path, fd, info)) {
            return error;
        }
        const auto size = static_cast<std::uint64_t>(info.st_size);
        const std::uint64_t wanted = std::min<std::uint64_t>(size, limit);
        std::string content;
        content.resize(static_cast<std::size_t>(wanted));
        const std::uint64_t start = size - wanted;
        std::size_t got = 0;
        while (got < content.size()) {
            const ssize_t read = ::pread(fd.get(), content.data() + got, content.size() - got,
                                         static_cast<off_t>(start + got));
            if (read < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return errnoError(errno);
            }
            if (read == 0) {
                break;  // cut shorter meanwhile
            }
            got += static_cast<std::size_t>(read);
        }
        content.resize(got);
        bytes = std::move(content);
        before = start;
        return std::error_code{};
    }

    // unlink() removes a link itself and refuses a folder (EISDIR, or EPERM on some systems).
    std::error_code removeFile(const std::string& path) override {
        return ::unlink(path.c_str()) == 0 ? std::error_code{} : errnoError(errno);
    }

    std::error_code createEmptyFile(const std::string& path) override {
        Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!fd.valid() || !fd.close()) {
            return errnoError(errno);
        }
        return std::error_code{};
    }

    std::error_code writeFileAtomic(const std::string& path, const std::string& bytes) override {
        std::string temporary;
        Fd fd;
        for (int attempt = 0; attempt < 100 && !fd.valid(); ++attempt) {
            temporary = temporaryNameFor(path);
            fd.reset(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
            if (!fd.valid() && errno != EEXIST) {
                return errnoError(errno);
            }
        }
        if (!fd.valid()) {
            return errnoError(EEXIST);
        }
        const auto fail = [&](int error) {
            fd.reset();
            ::unlink(temporary.c_str());
            return errnoError(error);
        };
        struct stat old {};
        if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
            ::fchmod(fd.get(), old.st_mode & 07777) != 0) {
            return fail(errno);
        }
        if (!writeAll(fd.get(), bytes) || ::fsync(fd.get()) != 0) {
            return fail(errno);
        }
        if (!fd.close()) {
            return fail(errno);
        }
        if (::rename(temporary.c_str(), path.c_str()) != 0) {
            return fail(errno);
        }
        syncFolder(folderOf(path));
        return std::error_code{};
    }

private:
    // Opens the regular file at `path` for reading and looks at it; anything else (a
    // folder, a FIFO, a device) is refused. Non-blocking, so that a FIFO of that name
    // cannot hang the program.
    static std::error_code openRegularFile(const std::string& path, Fd& fd, struct stat& info) {
        fd = Fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        if (!fd.valid()) {
            return errnoError(errno);
        }
        if (::fstat(fd.get(), &info) != 0) {
            return errnoError(errno);
        }
        if (!S_ISREG(info.st_mode)) {
            return errnoError(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
        }
        return {};
    }

    // Reads at most `limit` bytes of the file at `path`.
    static std::error_code readExact(const std::string& path, std::size_t limit,
                                     std::string& bytes) {
        Fd fd;
        struct stat info {};
        if (const std::error_code error = openRegularFile(path, fd, info)) {
            return error;
        }
        std::string content;
        // The size is only a hint (the file may grow or be cut meanwhile), and a sparse file
        // may claim far more than the memory there is: the reserve is bounded.
        constexpr std::size_t kReserveLimit = 16 << 20;
        content.reserve(std::min({static_cast<std::size_t>(info.st_size), limit, kReserveLimit}));
        char buffer[65536];
        while (content.size() < limit) {
            const ssize_t got =
                ::read(fd.get(), buffer, std::min(sizeof buffer, limit - content.size()));
            if (got < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return errnoError(errno);
            }
            if (got == 0) {
                break;
            }
            content.append(buffer, static_cast<std::size_t>(got));
        }
        bytes = std::move(content);
        return std::error_code{};
    }

    // Lists the folder open at `listed` (which it takes over, having been opened just
    // before, so that errno still tells why when it is not open); appends nothing when it
    // is not open or its listing fails.
    static std::error_code listAt(Fd listed, std::vector<Entry>& entries) {
        DIR* dir = listed.valid() ? ::fdopendir(listed.get()) : nullptr;
        if (dir == nullptr) {
            return errnoCode(errno);
        }
        listed.release();  // the stream owns it now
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
            return errnoCode(error);
        }
        return {};
    }

    // Runs `op` (which returns 0 or an errno value) on `name` as given; when no folder of
    // exactly that name is found, once more on the first real folder whose name matches
    // in another case. The one place where folder names are found whatever their case.
    template <typename Op>
    int withFoldedRetry(const Folder& parent, std::string_view name, Op op) {
        const int error = op(std::string(name));
        if (error != ENOENT && error != ENOTDIR && error != ELOOP) {
            return error;
        }
        // A file or link of that exact name may stand beside the folder itself.
        if (const auto other = m_case.findOther(fdOf(parent), name)) {
            const int retried = op(*other);
            return retried == ENOENT ? error : retried;
        }
        return error;
    }

    // Opens the sub-folder `name` of `parent` into `folder`; 0 or the errno value.
    static int openAt(const Folder& parent, const std::string& name, Folder& folder) {
        Fd fd(::openat(fdOf(parent), name.c_str(), kFolderFlags));
        if (!fd.valid()) {
            return errno;
        }
        struct stat info {};
        if (::fstat(fd.get(), &info) != 0) {
            return errno;
        }
        folder = Folder(fd.release(), parent.path() + name + '/', info.st_dev, info.st_ino);
        return 0;
    }

    static bool statAt(const Folder& folder, std::string_view name, struct stat& info) {
        if (!isValidName(name)) {
            return false;
        }
        const std::string exact(name);
        return ::fstatat(fdOf(folder), exact.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    }

    // The link and unlink pair for file systems without a no-replace rename: link fails
    // with EEXIST by itself when the destination is taken.
    static MoveResult moveByLink(int fromFd, const std::string& source, int toFd,
                                 const std::string& destination) {
        if (::linkat(fromFd, source.c_str(), toFd, destination.c_str(), 0) != 0) {
            return errno == EEXIST ? MoveResult::DestinationTaken : MoveResult::Failed;
        }
        if (::unlinkat(fromFd, source.c_str(), 0) != 0) {
            // Two names for one file would not be a move; take the new name back.
            ::unlinkat(toFd, destination.c_str(), 0);
            return MoveResult::Failed;
        }
        return MoveResult::Moved;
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
        Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (fd.valid()) {
            ::fsync(fd.get());
        }
    }

    posix::CaseFolder m_case;
    posix::OpenFiles m_openFiles;
};

}  // namespace

std::unique_ptr<FileSystem> makeNativeFileSystem() { return std::make_unique<PosixFileSystem>(); }

std::unique_ptr<FileServices> makeNativeFileServices() {
    return std::make_unique<PosixFileSystem>();
}

bool isAbsolutePath(const std::string& path) { return !path.empty() && path.front() == '/'; }

std::size_t rootLength(const std::string& path) { return isAbsolutePath(path) ? 1 : 0; }

bool isValidName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

}  // namespace sortwick::platform
