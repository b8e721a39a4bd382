#include "case_fold_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "fd_posix.h"
#include "platform/text_case.h"

namespace sortwick::platform::posix {

namespace {

// File systems keep change times as coarse as two seconds (FAT). A folder changed this
// close to its scan may change again without its time moving, so such a scan counts as
// changed at the next lookup.
constexpr std::time_t kRacySeconds = 2;

// A changed folder is scanned again at its next lookup, unless its last scan listed more
// than kSmallFolder entries and was made less than kScanCostFactor times its cost ago. The
// size, not the time a scan took, says which folders are small: on a busy machine a scan of
// a handful of entries can take long, and must not make a rename in it go unseen.
constexpr std::size_t kSmallFolder = 1000;
constexpr int kScanCostFactor = 10;

bool isRealFolderAt(int parentFd, const std::string& name) {
    struct stat info {};
    return ::fstatat(parentFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISDIR(info.st_mode);
}

bool sameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

std::string CaseFolder::keyOf(dev_t device, ino_t inode) {
    std::string key = std::to_string(device);
    key += ':';
    key += std::to_string(inode);
    key += '/';
    return key;
}

void CaseFolder::noteCreated(int parentFd, std::string_view name) {
    struct stat parent {};
    if (::fstat(parentFd, &parent) == 0) {
        m_found.insert_or_assign(keyOf(parent.st_dev, parent.st_ino) + upperCase(name),
                                 std::string(name));
    }
}

std::optional<std::string> CaseFolder::findOther(int parentFd, std::string_view name) {
    struct stat parent {};
    if (::fstat(parentFd, &parent) != 0) {
        return std::nullopt;
    }
    const std::string folderKey = keyOf(parent.st_dev, parent.st_ino);
    const std::string upper = upperCase(name);
    const std::string key = folderKey + upper;
    if (const auto known = m_found.find(key); known != m_found.end()) {
        if (known->second != name && isRealFolderAt(parentFd, known->second)) {
            return known->second;
        }
        m_found.erase(known);
    }
    const Scan* scan = scanOf(parentFd, parent, folderKey);
    if (scan == nullptr) {
        return std::nullopt;
    }
    const auto match = scan->folders.find(upper);
    // A scan kept for a changing folder may be out of date: what it found is checked too.
    if (match == scan->folders.end() || match->second == name ||
        !isRealFolderAt(parentFd, match->second)) {
        return std::nullopt;
    }
    std::string found = match->second;
    m_found.emplace(key, found);
    return found;
}

void CaseFolder::noteListing(const struct stat& folder, const timespec& started,
                             std::chrono::steady_clock::duration cost,
                             const std::vector<Entry>& entries, std::size_t first) {
    const auto known = m_scans.find(keyOf(folder.st_dev, folder.st_ino));
    if (known == m_scans.end()) {
        return;
    }
    Scan scan;
    scan.changed = folder.st_ctim;
    scan.racy = folder.st_ctim.tv_sec + kRacySeconds >= started.tv_sec;
    scan.scannedAt = std::chrono::steady_clock::now() - cost;
    scan.cost = cost;
    for (std::size_t at = first; at < entries.size(); ++at) {
        ++scan.entries;
        if (entries[at].kind == EntryKind::Folder) {
            // emplace keeps the first folder in listing order when several match.
            scan.folders.emplace(upperCase(entries[at].name), entries[at].name);
        }
    }
    known->second = std::move(scan);
}

const CaseFolder::Scan* CaseFolder::scanOf(int parentFd, const struct stat& parent,
                                           const std::string& key) {
    const auto now = std::chrono::steady_clock::now();
    auto known = m_scans.find(key);
    if (known != m_scans.end()) {
        const Scan& last = known->second;
        if (!last.racy && sameTime(last.changed, parent.st_ctim)) {
            return &last;
        }
        // A large folder whose files come and go (a pass moving them out) would be scanned
        // for every lookup that finds nothing; its scan is reused for a while instead.
        // Found names never depend on it: they are checked first.
        if (last.entries > kSmallFolder && now - last.scannedAt < last.cost * kScanCostFactor) {
            return &last;
        }
    }
    timespec started{};
    ::clock_gettime(CLOCK_REALTIME, &started);
    // A descriptor of its own, so the listing's position is not shared with the held one.
    Fd listed(::openat(parentFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    DIR* dir = listed.valid() ? ::fdopendir(listed.get()) : nullptr;
    if (dir == nullptr) {
        m_scans.erase(key);
        return nullptr;
    }
    listed.release();  // the stream owns it now
    Scan scan;
    scan.changed = parent.st_ctim;
    scan.racy = parent.st_ctim.tv_sec + kRacySeconds >= started.tv_sec;
    for (;;) {
        errno = 0;
        const dirent* item = ::readdir(dir);
        if (item == nullptr) {
            // A listing cut short may lack a folder; use it for this lookup only.
            scan.racy = scan.racy || errno != 0;
            break;
        }
        const std::string_view entry(item->d_name);
        if (entry == "." || entry == "..") {
            continue;
        }
        ++scan.entries;
        bool folder = item->d_type == DT_DIR;
        if (item->d_type == DT_UNKNOWN) {
            struct stat info {};
            folder = ::fstatat(::dirfd(dir), item->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                     S_ISDIR(info.st_mode);
        }
        if (folder) {
            // emplace keeps the first folder in listing order when several match.
            scan.folders.emplace(upperCase(entry), std::string(entry));
        }
    }
    ::closedir(dir);
    scan.scannedAt = now;
    scan.cost = std::chrono::steady_clock::now() - now;
    return &(m_scans[key] = std::move(scan));
}

}  // namespace sortwick::platform::posix
