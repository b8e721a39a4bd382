#pragma once

#include <sys/types.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace sortwick::platform::posix {

// Finds folder levels whatever their letter case below one root folder, on a file system
// that tells case apart. A folder is scanned at most once while it is unchanged: its
// real sub-folders are kept by upper-case name, and the scan is reused while the folder's
// identity and change time stay the same; a large folder that keeps changing is scanned
// again only once ten times its scan cost has passed. Levels once found are remembered
// and checked by one lstat, so a folder whose files come and go is not scanned for them.
class CaseFolder {
public:
    // Which levels of a path are folder levels: all of them (a folder path), or all but
    // the last, which is a file's name and keeps the file system's own rule.
    enum class Levels { All, Parents };

    // `root` is a folder path; an empty root turns folding off. Forgets every scan.
    void setRoot(std::string root);

    // `path` with every existing folder level strictly below the root spelled as it is
    // on disk. Levels from the first one that exists in no spelling on are kept as given,
    // and so is a path outside the root.
    std::string resolve(const std::string& path, Levels levels);

    // The resolved path when an operation on `path` failed with `error` because a level
    // was not found (ENOENT, ENOTDIR) and resolving spells it differently; else nothing.
    std::optional<std::string> retryPath(const std::string& path, Levels levels, int error);

    // The on-disk name of a real sub-folder (no link) of `parent`, itself an on-disk
    // folder path, whose name equals `level` ignoring case: `level` itself when it is one,
    // else the first such folder in listing order. Nothing when there is none.
    std::optional<std::string> findLevel(const std::string& parent, std::string_view level);

    // Tells that this process has just made the folder `name` in `parent` (an on-disk
    // folder path), so that lookups in any case find it before a scan shows it.
    void noteCreated(const std::string& parent, std::string_view name);

    // True when `path` lies strictly below the root.
    bool below(const std::string& path) const;

private:
    struct Scan {
        dev_t device = 0;
        ino_t inode = 0;
        timespec changed{};
        // The folder changed so close to the scan that its time may not show a later change.
        bool racy = false;
        std::chrono::steady_clock::time_point scannedAt;
        std::chrono::steady_clock::duration cost{};
        std::unordered_map<std::string, std::string> folders;  // upper-case name -> on-disk name
    };

    const Scan* scanOf(const std::string& parent);

    std::string m_root;
    std::unordered_map<std::string, Scan> m_scans;
    // Earlier answers (parent + upper-case level -> on-disk name), each checked by one
    // lstat before use.
    std::unordered_map<std::string, std::string> m_found;
};

}  // namespace sortwick::platform::posix
