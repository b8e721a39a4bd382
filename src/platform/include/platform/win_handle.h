#pragma once

// Windows only: the owner of a kernel handle, for this layer and the Windows front end
// alike.

#include <windows.h>

namespace sortwick::platform::win {

// Owns a handle that CloseHandle closes (a file, a folder, an event, a mutex, a token) and
// closes it when it goes. Null and INVALID_HANDLE_VALUE both hold nothing, as Win32 calls
// fail with either. Move-only.
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE handle) : m_handle(handle) {}
    ~UniqueHandle() { reset(); }
    UniqueHandle(UniqueHandle&& other) noexcept : m_handle(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) {
            reset(other.release());
        }
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    bool valid() const { return m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE; }
    explicit operator bool() const { return valid(); }
    HANDLE get() const { return m_handle; }

    // Gives the handle up without closing it.
    HANDLE release() {
        const HANDLE handle = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        return handle;
    }

    // Closes what it holds (a failed close of a handle only read through is of no
    // consequence) and takes `handle`.
    void reset(HANDLE handle = INVALID_HANDLE_VALUE) {
        if (valid()) {
            CloseHandle(m_handle);
        }
        m_handle = handle;
    }

    // Closes now and tells whether the close succeeded, for a file written through (so that
    // it can be renamed, or its failed write seen).
    bool close() {
        if (!valid()) {
            release();
            return false;
        }
        return CloseHandle(release()) != 0;
    }

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};

}  // namespace sortwick::platform::win
