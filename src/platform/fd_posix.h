#pragma once

#include <unistd.h>

namespace sortwick::platform::posix {

// Owns a file descriptor and closes it when it goes. Move-only.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& other) noexcept : m_fd(other.release()) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            reset(other.release());
        }
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    bool valid() const { return m_fd >= 0; }
    int get() const { return m_fd; }

    // Gives the descriptor up without closing it.
    int release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

    // Closes what it holds (a failed close of a descriptor only read is of no consequence)
    // and takes `fd`.
    void reset(int fd = -1) {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = fd;
    }

    // Closes now and tells whether the close succeeded, for descriptors written to, whose
    // close may report a failed write.
    bool close() { return ::close(release()) == 0; }

private:
    int m_fd = -1;
};

}  // namespace sortwick::platform::posix
