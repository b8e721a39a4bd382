#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>

namespace sortwick::platform::posix {

// The files that processes hold open, read from /proc/<pid>/fd of every process this
// one may inspect (all of them as root, else the user's own, this process included).
// One look serves many questions: it is taken again once it is older than kMaxAge.
class OpenFiles {
public:
    static constexpr std::chrono::milliseconds kMaxAge{250};

    // Whether the file with this device and inode is open in some process, or nothing
    // when /proc cannot be read here.
    std::optional<bool> isOpen(dev_t device, ino_t inode);

    // Whether some file with this inode number is open on any device (a quick test that
    // needs no lstat; a true answer asks isOpen to be sure), or nothing as above.
    std::optional<bool> mayBeOpen(std::uint64_t inode);

    // Drops the current look, so that the next question takes a fresh one.
    void forget() { m_taken.reset(); }

private:
    struct Key {
        dev_t device;
        ino_t inode;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const noexcept {
            return std::hash<std::uint64_t>()(static_cast<std::uint64_t>(key.inode) * 31u +
                                              static_cast<std::uint64_t>(key.device));
        }
    };

    // Takes a fresh look when the current one is too old; false when /proc is unusable.
    bool refresh();

    std::optional<std::chrono::steady_clock::time_point> m_taken;
    bool m_usable = false;
    std::unordered_set<Key, KeyHash> m_open;
    std::unordered_set<std::uint64_t> m_inodes;
};

// True when a write lease on the file is refused because some other descriptor (in any
// process, this one too) has it open. Where leases are not supported, or may not be taken
// on this file, the answer is false.
bool writeLeaseRefused(const std::string& path);

}  // namespace sortwick::platform::posix
