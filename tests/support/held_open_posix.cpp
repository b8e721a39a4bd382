#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "held_open.h"

extern char** environ;

namespace sortwick::test {

namespace {

// True when descriptor 3 of process `pid` is the file `target`.
bool holds(pid_t pid, const struct stat& target) {
    struct stat open {};
    const std::string link = "/proc/" + std::to_string(pid) + "/fd/3";
    return ::stat(link.c_str(), &open) == 0 && open.st_dev == target.st_dev &&
           open.st_ino == target.st_ino;
}

}  // namespace

HeldOpenElsewhere::HeldOpenElsewhere(const std::string& path) {
    struct stat target {};
    int channel[2];
    if (::stat(path.c_str(), &target) != 0 || ::pipe2(channel, O_CLOEXEC) != 0) {
        return;
    }
    // The shell opens the file as descriptor 3 and becomes cat, which waits on the pipe
    // until the write end closes: on destruction, or when the test process dies.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const char* script = "exec 3<\"$1\" || exit 1; exec cat";
    char* argv[] = {const_cast<char*>("sh"),         const_cast<char*>("-c"),
                    const_cast<char*>(script),       const_cast<char*>("sh"),
                    const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(channel[0]);
    if (spawned != 0) {
        ::close(channel[1]);
        return;
    }
    m_holder = pid;
    m_channel = channel[1];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (holds(pid, target)) {
            m_held = true;
            return;
        }
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            m_holder = -1;  // it could not open the file and is gone already
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

HeldOpenElsewhere::~HeldOpenElsewhere() {
    if (m_channel >= 0) {
        ::close(static_cast<int>(m_channel));
    }
    if (m_holder > 0) {
        const auto pid = static_cast<pid_t>(m_holder);
        ::kill(pid, SIGKILL);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

}  // namespace sortwick::test
