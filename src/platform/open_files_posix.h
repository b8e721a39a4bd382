#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace sortwick::platform::posix {

// The files that processes hold open, read from /proc/<pid>/fd of every process this
// one may inspect (all of them as root, else the user's own, this process included).
// A look costs some microseconds per open descriptor on the machine, a write lease some
// microseconds per file; so a few questions are answered by leases, and once their cost
// reaches that of a look, a look is taken and answers every question while it is younger
// than the longest of kMinAge, kCostFactor times its own cost, and the time the pass had
// run when the look was taken. Questions that keep coming when it ages get a new look at
// once. So a long pass takes its looks at times that double (a pass of T seconds about
// log2(T / kMinAge) of them), and a file opened during the pass, after the pass's last
// look, may be moved while open when that look is younger than this bound; a file opened
// before the pass started is seen by every look of the pass, since none taken before is
// used.
class OpenFiles {
public:
    using Duration = std::chrono::steady_clock::duration;
    using TimePoint = std::chrono::steady_clock::time_point;
    using Clock = std::function<TimePoint()>;
    static constexpr std::chrono::milliseconds kMinAge{250};
    static constexpr int kCostFactor = 10;

    // `clock` tells the time of the looks and the questions (the steady clock unless a test
    // gives its own).
    explicit OpenFiles(Clock clock = &std::chrono::steady_clock::now) : m_clock(std::move(clock)) {}

    // A sort pass starts now: a look taken before no longer answers, leases answer first
    // again, and the looks' age grows with the pass from here on.
    void passStarted();

    // A preview starts now: as passStarted, and a look begins at once on a thread of its own
    // (at once on this one when no thread can be had), which answers every question until
    // the next passStarted or previewStarted, whatever its age. The first question waits
    // for it.
    void previewStarted();

    // True when the current look may answer now: it is young enough, or the leases since
    // it aged have cost as much as a new look, which is then taken. False: the caller
    // takes a lease for this file and reports its cost to spentOnLease.
    bool ready();
    void spentOnLease(Duration cost) { m_leaseSpent += cost; }

    // Takes a look now. False when /proc cannot be read here; then it is never ready.
    bool look();

    // From the current look: whether the file with this device and inode is open in some
    // process; whether any open file has this inode number (a quick test without lstat).
    bool isOpen(dev_t device, ino_t inode) const { return m_open.contains(Key{device, inode}); }
    bool mayBeOpen(std::uint64_t inode) const {
        const std::size_t bit = inodeBit(inode);
        return ((m_inodeBits[bit / 64] >> (bit % 64)) & 1) != 0 && m_inodes.contains(inode);
    }

    // How old the current look may grow before it is taken again.
    Duration maxAge() const { return m_maxAge; }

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

    bool take();
    // The bit of m_inodeBits that stands for `inode`.
    static std::size_t inodeBit(std::uint64_t inode) {
        return static_cast<std::size_t>((inode * 0x9E3779B97F4A7C15u) >> (64 - kInodeBits));
    }
    static constexpr unsigned kInodeBits = 16;
    // Waits for a look begun by previewStarted, which then becomes the current look.
    void settlePending();

    Clock m_clock;
    std::optional<TimePoint> m_passStart;
    std::optional<TimePoint> m_taken;
    std::optional<TimePoint> m_lastAnswer;  // by a look
    Duration m_maxAge = kMinAge;
    Duration m_lookCost = std::chrono::milliseconds(5);  // a guess until the first look
    Duration m_leaseSpent{};
    bool m_usable = true;
    std::unordered_set<Key, KeyHash> m_open;
    std::unordered_set<std::uint64_t> m_inodes;
    // One bit per inode number's hash, set for those in m_inodes: most files are told apart
    // from every open one by a look into these few kilobytes, which stay in the cache.
    std::vector<std::uint64_t> m_inodeBits =
        std::vector<std::uint64_t>(std::size_t{1} << (kInodeBits - 6));
    // A look under way on its own thread: it fills m_open and m_inodes, which nothing else
    // touches until it is settled.
    std::future<bool> m_pending;
};

// Takes a write lease on the open descriptor `fd`; false (errno tells why) when it is
// refused. A break of the lease (another process opening the file) is told by SIGURG,
// which a program ignores unless it handles it, instead of SIGIO, whose default action
// would end the program.
bool takeWriteLease(int fd);

// True when a write lease on the file is refused because some other descriptor (in any
// process, this one too) has it open. Where leases are not supported, or may not be taken
// on this file, the answer is false. Nothing when the file cannot be opened (errno tells
// why).
std::optional<bool> writeLeaseRefused(const std::string& path);

// The same for the entry `name` of the folder open at `folderFd`; a link is not followed.
std::optional<bool> writeLeaseRefusedAt(int folderFd, const char* name);

}  // namespace sortwick::platform::posix
