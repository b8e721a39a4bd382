#include "recovery_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <string_view>
#include <vector>

#include "fd_posix.h"

namespace sortwick::platform::posix {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::error_code errnoCode(int error) { return {error, systemErrorCategory()}; }

bool isDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The time a time folder's name begins with; nothing for any other name, which the cleaning
// leaves alone.
std::optional<std::int64_t> timeOfFolder(std::string_view name) {
    const std::size_t first = name.find('-');
    const std::size_t second = first == std::string_view::npos ? first : name.find('-', first + 1);
    if (second == std::string_view::npos || !isDigits(name.substr(0, first)) ||
        !isDigits(name.substr(first + 1, second - first - 1)) ||
        !isDigits(name.substr(second + 1)) || first > 18) {
        return std::nullopt;
    }
    return std::stoll(std::string(name.substr(0, first)));
}

// The names in the folder open at `fd` (a descriptor of its own is listed).
std::vector<std::string> namesIn(int fd) {
    std::vector<std::string> names;
    const int own = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (own < 0) {
        return names;
    }
    DIR* dir = ::fdopendir(own);
    if (dir == nullptr) {
        ::close(own);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            names.emplace_back(name);
        }
    }
    ::closedir(dir);
    return names;
}

struct KeptFolder {
    std::string name;
    std::int64_t time = 0;
    std::uint64_t bytes = 0;
};

// Removes the time folder `name` of the recovery folder open at `recoveryFd` with what it
// holds; a folder inside it (none of ours) keeps it.
void removeKept(int recoveryFd, const std::string& name) {
    const Fd folder(::openat(recoveryFd, name.c_str(), kFolderFlags));
    if (!folder.valid()) {
        return;
    }
    for (const std::string& entry : namesIn(folder.get())) {
        // Never AT_REMOVEDIR: only files and links go, never what a link points to.
        ::unlinkat(folder.get(), entry.c_str(), 0);  // what stays keeps the folder: harmless
    }
    ::unlinkat(recoveryFd, name.c_str(), AT_REMOVEDIR);
}

// Removes what the recovery folder open at `recoveryFd` keeps beyond `check`'s limits, except
// the time folder `newest`.
void clean(int recoveryFd, const std::string& newest, const ReplaceCheck& check) {
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    std::vector<KeptFolder> kept;
    for (std::string& name : namesIn(recoveryFd)) {
        const std::optional<std::int64_t> time = timeOfFolder(name);
        if (!time || name == newest) {
            continue;
        }
        if (now - *time > check.keepSeconds) {
            removeKept(recoveryFd, name);
            continue;
        }
        KeptFolder folder{std::move(name), *time, 0};
        const Fd fd(::openat(recoveryFd, folder.name.c_str(), kFolderFlags));
        if (fd.valid()) {
            for (const std::string& entry : namesIn(fd.get())) {
                struct stat info {};
                if (::fstatat(fd.get(), entry.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
                    folder.bytes += static_cast<std::uint64_t>(info.st_blocks) * 512;
                }
            }
        }
        kept.push_back(std::move(folder));
    }
    std::uint64_t total = 0;
    for (const KeptFolder& folder : kept) {
        total += folder.bytes;
    }
    std::sort(kept.begin(), kept.end(),
              [](const KeptFolder& a, const KeptFolder& b) { return a.time < b.time; });
    for (const KeptFolder& folder : kept) {
        if (total <= check.keepBytes) {
            break;
        }
        removeKept(recoveryFd, folder.name);
        total -= folder.bytes;
    }
}

// The recovery folder in the folder open at `rootFd`, made (0700) where missing; never a link.
Fd recoveryFolder(int rootFd) {
    const std::string name(kRecoveryFolderName);
    Fd fd(::openat(rootFd, name.c_str(), kFolderFlags));
    if (!fd.valid() && errno == ENOENT &&
        (::mkdirat(rootFd, name.c_str(), 0700) == 0 || errno == EEXIST)) {
        fd.reset(::openat(rootFd, name.c_str(), kFolderFlags));
    }
    return fd;
}

RestoreResult outcome(RestoreOutcome kind, int error = 0) {
    return RestoreResult{kind, error == 0 ? std::error_code{} : errnoCode(error), {}};
}

RestoreResult openFailure(int error) {
    switch (error) {
        case ENOENT:
            return outcome(RestoreOutcome::Missing, error);
        case ELOOP:
        case ENOTDIR:
            return outcome(RestoreOutcome::Refused, error);
        default:
            return outcome(RestoreOutcome::Failed, error);
    }
}

struct RecoveryPath {
    std::string base;  // the folder holding the recovery folder, ending in "/"
    std::string timeFolder;
    std::string name;
};

std::optional<RecoveryPath> splitRecoveryPath(const std::string& keptAt) {
    const std::string marker = "/" + std::string(kRecoveryFolderName) + "/";
    const std::size_t at = keptAt.rfind(marker);
    if (at == std::string::npos || keptAt.empty() || keptAt.front() != '/') {
        return std::nullopt;
    }
    const std::string rest = keptAt.substr(at + marker.size());
    const std::size_t slash = rest.find('/');
    if (slash == std::string::npos) {
        return std::nullopt;
    }
    RecoveryPath path{keptAt.substr(0, at + 1), rest.substr(0, slash), rest.substr(slash + 1)};
    if (!timeOfFolder(path.timeFolder) || path.name.empty() ||
        path.name.find('/') != std::string::npos || path.name == "." || path.name == "..") {
        return std::nullopt;
    }
    return path;
}

}  // namespace

std::optional<std::string> keepInRecovery(int fromFd, const std::string& name, dev_t device,
                                          int rootFd, const std::string& rootPath,
                                          const std::string& keptName, const ReplaceCheck& check,
                                          int& error) {
    static std::atomic<unsigned> counter{0};
    const Fd recovery = recoveryFolder(rootFd);
    struct stat info {};
    if (!recovery.valid() || ::fstat(recovery.get(), &info) != 0) {
        error = errno;
        return std::nullopt;
    }
    if (info.st_dev != device) {
        error = EXDEV;  // a rename cannot take it there, and nothing is copied
        return std::nullopt;
    }
    std::string folder;
    for (int attempt = 0;; ++attempt) {
        folder = std::to_string(static_cast<long long>(std::time(nullptr))) + "-" +
                 std::to_string(::getpid()) + "-" + std::to_string(counter++);
        if (::mkdirat(recovery.get(), folder.c_str(), 0700) == 0) {
            break;
        }
        if (errno != EEXIST || attempt == 100) {
            error = errno;
            return std::nullopt;
        }
    }
    const Fd kept(::openat(recovery.get(), folder.c_str(), kFolderFlags));
    if (!kept.valid() ||
        ::renameat2(fromFd, name.c_str(), kept.get(), keptName.c_str(), RENAME_NOREPLACE) != 0) {
        error = errno;
        ::unlinkat(recovery.get(), folder.c_str(), AT_REMOVEDIR);
        return std::nullopt;
    }
    clean(recovery.get(), folder, check);
    return rootPath + std::string(kRecoveryFolderName) + "/" + folder + "/" + keptName;
}

bool isRecoveryPath(const std::string& keptAt) { return splitRecoveryPath(keptAt).has_value(); }

RestoreResult restoreFromRecovery(const std::string& keptAt, int folderFd, const std::string& name,
                                  const std::string& folderPath) {
    const std::optional<RecoveryPath> path = splitRecoveryPath(keptAt);
    // Only the recovery folder of the folder itself or of one above it: a record pointing
    // anywhere else brings nothing in.
    if (!path || path->name != name || !folderPath.starts_with(path->base) ||
        path->base.find("/../") != std::string::npos ||
        path->base.find("/./") != std::string::npos) {
        return outcome(RestoreOutcome::Refused);
    }
    const Fd base(::open(path->base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!base.valid()) {
        return openFailure(errno);
    }
    const Fd recovery(::openat(base.get(), std::string(kRecoveryFolderName).c_str(), kFolderFlags));
    if (!recovery.valid()) {
        return openFailure(errno);
    }
    const Fd kept(::openat(recovery.get(), path->timeFolder.c_str(), kFolderFlags));
    if (!kept.valid()) {
        return openFailure(errno);
    }
    struct stat info {};
    if (::fstatat(kept.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return openFailure(errno);
    }
    if (!S_ISREG(info.st_mode)) {
        return outcome(RestoreOutcome::Refused);
    }
    if (::renameat2(kept.get(), name.c_str(), folderFd, name.c_str(), RENAME_NOREPLACE) != 0) {
        const int error = errno;
        return outcome(error == EEXIST || error == ENOTEMPTY ? RestoreOutcome::PlaceTaken
                                                             : RestoreOutcome::Failed,
                       error);
    }
    // The emptied time folder goes; one still holding something stays, harmlessly.
    ::unlinkat(recovery.get(), path->timeFolder.c_str(), AT_REMOVEDIR);
    RestoreResult restored = outcome(RestoreOutcome::Restored);
    restored.file = FileInfo{
        static_cast<std::uint64_t>(info.st_size), static_cast<std::int64_t>(info.st_mtim.tv_sec),
        static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    return restored;
}

}  // namespace sortwick::platform::posix
