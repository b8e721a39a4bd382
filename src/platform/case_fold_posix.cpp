#include "case_fold_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "platform/text_case.h"

namespace sortwick::platform::posix {

namespace {

// File systems keep change times as coarse as two seconds (FAT). A folder changed this
// close to its scan may change again without its time moving, so such a scan counts as
// changed at the next lookup.
constexpr std::time_t kRacySeconds = 2;

// A changed folder is scanned again at its next lookup, unless its last scan took longer
// than kSmallScan and was made less than kScanCostFactor times that long ago.
constexpr std::chrono::milliseconds kSmallScan{1};
constexpr int kScanCostFactor = 10;

bool isRealFolder(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool sameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

void CaseFolder::setRoot(std::string root) {
    if (!root.empty() && root.back() != '/') {
        root += '/';
    }
    m_root = std::move(root);
    m_scans.clear();
    m_found.clear();
}

bool CaseFolder::below(const std::string& path) const {
    return !m_root.empty() && path.size() > m_root.size() && path.starts_with(m_root);
}

std::string CaseFolder::resolve(const std::string& path, Levels levels) {
    if (!below(path)) {
        return path;
    }
    // Only the part before the last separator holds folder levels; a folder path ends
    // in one, so for it that is every level.
    const std::size_t lastSeparator = path.rfind('/');
    const std::size_t foldersEnd =
        levels == Levels::All && path.back() != '/' ? path.size() : lastSeparator;
    std::string resolved = m_root;
    std::size_t at = m_root.size();
    while (at < foldersEnd) {
        std::size_t end = path.find('/', at);
        if (end == std::string::npos || end > foldersEnd) {
            end = foldersEnd;
        }
        const std::string_view level = std::string_view(path).substr(at, end - at);
        if (!level.empty()) {
            const auto found = findLevel(resolved, level);
            if (!found) {
                break;  // nothing further down can exist in any spelling
            }
            resolved += *found;
        }
        at = end;
        if (at < path.size() && path[at] == '/') {
            resolved += '/';
            ++at;
        }
    }
    resolved.append(path, at, std::string::npos);
    return resolved;
}

void CaseFolder::noteCreated(const std::string& parent, std::string_view name) {
    m_found.insert_or_assign(parent + upperCase(name), std::string(name));
}

std::optional<std::string> CaseFolder::retryPath(const std::string& path, Levels levels,
                                                 int error) {
    if ((error != ENOENT && error != ENOTDIR) || !below(path)) {
        return std::nullopt;
    }
    std::string resolved = resolve(path, levels);
    if (resolved == path) {
        return std::nullopt;
    }
    return resolved;
}

std::optional<std::string> CaseFolder::findLevel(const std::string& parent,
                                                 std::string_view level) {
    std::string exact = parent;
    exact += level;
    if (isRealFolder(exact)) {
        return std::string(level);
    }
    std::string key = parent;
    key += upperCase(level);
    if (const auto known = m_found.find(key); known != m_found.end()) {
        if (isRealFolder(parent + known->second)) {
            return known->second;
        }
        m_found.erase(known);
    }
    const Scan* scan = scanOf(parent);
    if (scan == nullptr) {
        return std::nullopt;
    }
    const auto match = scan->folders.find(key.substr(parent.size()));
    // A scan kept for a changing folder may be out of date: what it found is checked too.
    if (match == scan->folders.end() || !isRealFolder(parent + match->second)) {
        return std::nullopt;
    }
    std::string name = match->second;
    m_found.emplace(std::move(key), name);
    return name;
}

const CaseFolder::Scan* CaseFolder::scanOf(const std::string& parent) {
    struct stat info {};
    if (::stat(parent.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        m_scans.erase(parent);
        return nullptr;
    }
    const auto now = std::chrono::steady_clock::now();
    auto known = m_scans.find(parent);
    if (known != m_scans.end() && known->second.device == info.st_dev &&
        known->second.inode == info.st_ino) {
        const Scan& last = known->second;
        if (!last.racy && sameTime(last.changed, info.st_ctim)) {
            return &last;
        }
        // A large folder whose files come and go (a pass moving them out) would be scanned
        // for every lookup that finds nothing; its scan is reused for a while instead.
        // Found levels never depend on it: they are checked by lstat first.
        if (last.cost > kSmallScan && now - last.scannedAt < last.cost * kScanCostFactor) {
            return &last;
        }
    }
    timespec started{};
    ::clock_gettime(CLOCK_REALTIME, &started);
    DIR* dir = ::opendir(parent.c_str());
    if (dir == nullptr) {
        m_scans.erase(parent);
        return nullptr;
    }
    Scan scan;
    scan.device = info.st_dev;
    scan.inode = info.st_ino;
    scan.changed = info.st_ctim;
    scan.racy = info.st_ctim.tv_sec + kRacySeconds >= started.tv_sec;
    for (;;) {
        errno = 0;
        const dirent* item = ::readdir(dir);
        if (item == nullptr) {
            // A listing cut short may lack a folder; use it for this lookup only.
            scan.racy = scan.racy || errno != 0;
            break;
        }
        const std::string_view name(item->d_name);
        if (name == "." || name == "..") {
            continue;
        }
        bool folder = item->d_type == DT_DIR;
        if (item->d_type == DT_UNKNOWN) {
            struct stat entry {};
            folder = ::fstatat(::dirfd(dir), item->d_name, &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
                     S_ISDIR(entry.st_mode);
        }
        if (folder) {
            // emplace keeps the first folder in listing order when several match.
            scan.folders.emplace(upperCase(name), std::string(name));
        }
    }
    ::closedir(dir);
    scan.scannedAt = now;
    scan.cost = std::chrono::steady_clock::now() - now;
    return &(m_scans[parent] = std::move(scan));
}

}  // namespace sortwick::platform::posix
