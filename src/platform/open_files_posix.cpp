#include "open_files_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "fd_posix.h"

namespace sortwick::platform::posix {

namespace {

bool isNumber(const char* text) {
    if (*text == '\0') {
        return false;
    }
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9') {
            return false;
        }
    }
    return true;
}

}  // namespace

void OpenFiles::passStarted() {
    settlePending();
    m_passStart = m_clock();
    // A preview's look answers that preview alone, however young.
    if (m_taken && (*m_taken < *m_passStart || m_maxAge == Duration::max())) {
        m_taken.reset();
        m_maxAge = kMinAge;
    }
    // As after a quiet spell, leases go first: a pass of a few files is answered by them,
    // and a long one takes its look once they cost as much.
    m_lastAnswer.reset();
    m_leaseSpent = Duration{};
}

void OpenFiles::previewStarted() {
    passStarted();
    m_taken = m_clock();
    m_maxAge = Duration::max();
    try {
        m_pending = std::async(std::launch::async, [this] { return take(); });
    } catch (const std::system_error&) {
        m_usable = take();  // no thread to be had: looked at here, before the scan
    }
}

void OpenFiles::settlePending() {
    if (m_pending.valid()) {
        m_usable = m_pending.get();
    }
}

bool OpenFiles::ready() {
    settlePending();
    if (!m_usable) {
        return false;
    }
    if (m_taken && m_maxAge == Duration::max()) {
        return true;  // a preview's look, whatever its age: no clock to read for each file
    }
    const auto now = m_clock();
    if (m_taken && now - *m_taken < m_maxAge) {
        m_lastAnswer = now;
        return true;
    }
    // Questions that go on coming past the look's age are a long pass: leases would only
    // add to the next look's cost. After a quiet spell, leases go first again.
    const bool streaming = m_lastAnswer && now - *m_lastAnswer < kMinAge;
    if ((streaming || m_leaseSpent >= m_lookCost) && look()) {
        m_lastAnswer = now;
        return true;
    }
    return false;
}

bool OpenFiles::look() {
    settlePending();
    const auto started = m_clock();
    m_usable = take();
    m_taken = started;
    m_lookCost = m_clock() - started;
    m_maxAge = std::max<Duration>(kMinAge, m_lookCost * kCostFactor);
    if (m_passStart) {
        m_maxAge = std::max<Duration>(m_maxAge, started - *m_passStart);
    }
    m_leaseSpent = Duration{};
    return m_usable;
}

bool OpenFiles::take() {
    m_open.clear();
    m_inodes.clear();
    std::fill(m_inodeBits.begin(), m_inodeBits.end(), 0);
    // Without our own descriptor table /proc is missing or hidden here; then the look
    // would miss every holder, so the caller must ask the file system instead.
    const bool ownTable = Fd(::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC)).valid();
    DIR* processes = ownTable ? ::opendir("/proc") : nullptr;
    if (processes == nullptr) {
        return false;
    }
    std::string fdFolder;
    while (const dirent* process = ::readdir(processes)) {
        if (!isNumber(process->d_name)) {
            continue;
        }
        fdFolder.assign("/proc/").append(process->d_name).append("/fd");
        // Processes of other users cannot be inspected (EACCES), and processes end while
        // we look (ENOENT); both are passed over.
        DIR* fds = ::opendir(fdFolder.c_str());
        if (fds == nullptr) {
            continue;
        }
        while (const dirent* fd = ::readdir(fds)) {
            if (fd->d_name[0] == '.') {
                continue;
            }
            struct stat info {};
            // Following the link gives the open file itself; a descriptor closed meanwhile
            // simply fails.
            if (::fstatat(::dirfd(fds), fd->d_name, &info, 0) == 0 && S_ISREG(info.st_mode)) {
                m_open.insert(Key{info.st_dev, info.st_ino});
                m_inodes.insert(static_cast<std::uint64_t>(info.st_ino));
                const std::size_t bit = inodeBit(static_cast<std::uint64_t>(info.st_ino));
                m_inodeBits[bit / 64] |= std::uint64_t{1} << (bit % 64);
            }
        }
        ::closedir(fds);
    }
    ::closedir(processes);
    return true;
}

bool takeWriteLease(int fd) {
    return ::fcntl(fd, F_SETSIG, SIGURG) == 0 && ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0;
}

std::optional<bool> writeLeaseRefused(const std::string& path) {
    return writeLeaseRefusedAt(AT_FDCWD, path.c_str());
}

std::optional<bool> writeLeaseRefusedAt(int folderFd, const char* name) {
    Fd fd(::openat(folderFd, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW));
    if (!fd.valid()) {
        if (errno == EWOULDBLOCK) {
            return true;  // another process holds a lease on it and so is busy with it
        }
        return std::nullopt;
    }
    bool refused = false;
    if (takeWriteLease(fd.get())) {
        ::fcntl(fd.get(), F_SETLEASE, F_UNLCK);
    } else {
        // Any other refusal (no lease support, not the file's owner) leaves it free.
        refused = errno == EAGAIN || errno == EBUSY;
    }
    return refused;
}

}  // namespace sortwick::platform::posix
