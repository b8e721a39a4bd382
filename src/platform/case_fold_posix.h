#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/file_system.h"

namespace sortwick::platform::posix {

// Finds folders by name whatever their letter case, inside folders held open, on a file
// system that tells case apart. A folder is scanned at most once while it is unchanged:
// its real sub-folders are kept by upper-case name, and the scan is reused while the
// folder's identity and change time stay the same; a large folder (over a thousand
// entries) that keeps changing is scanned again only once ten times its scan cost has
// passed. Names once found are
// remembered and checked by one fstatat, so a folder whose files come and go is not
// scanned for them. Every answer is a real folder (no link) when it is given; the caller
// opens it without following links, so an answer out of date can never lead elsewhere.
class CaseFolder {
public:
    // The on-disk name of a real sub-folder of the folder open at `parentFd` whose name
    // equals `name` ignoring case, other than `name` itself: the first such folder in
    // listing order. Nothing when there is none.
    std::optional<std::string> findOther(int parentFd, std::string_view name);

    // Tells that this process has just made the folder `name` in the folder open at
    // `parentFd`, so that lookups in any case find it before a scan shows it.
    void noteCreated(int parentFd, std::string_view name);

    // Takes a listing of a folder this scanned before as its new scan, so that a lookup
    // after a listing (a pass's or a preview's scan, then its destinations) does not list a
    // large folder once more. `folder` is the folder's state taken just before the listing,
    // `started` the time then, `cost` what the listing took; `entries` from `first` on are
    // what it listed. A folder never scanned here is not kept: only folders looked up in are.
    void noteListing(const struct stat& folder, const timespec& started,
                     std::chrono::steady_clock::duration cost, const std::vector<Entry>& entries,
                     std::size_t first);

private:
    struct Scan {
        timespec changed{};
        // The folder changed so close to the scan that its time may not show a later change.
        bool racy = false;
        std::chrono::steady_clock::time_point scannedAt;
        std::chrono::steady_clock::duration cost{};
        std::size_t entries = 0;
        std::unordered_map<std::string, std::string> folders;  // upper-case name -> on-disk name
    };

    // A folder's identity as the key of its scan and of the names found in it.
    static std::string keyOf(dev_t device, ino_t inode);

    const Scan* scanOf(int parentFd, const struct stat& parent, const std::string& key);

    std::unordered_map<std::string, Scan> m_scans;
    // Earlier answers (folder key + upper-case name -> on-disk name), each checked before use.
    std::unordered_map<std::string, std::string> m_found;
};

}  // namespace sortwick::platform::posix
