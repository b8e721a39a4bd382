#pragma once

// Windows only: the owners of kernel handles and searches, for this layer and the Windows front end
// alike.

#include <windows.h>

namespace sortwick::platform::win {

// Owns a handle that `Close` closes when it goes. Null and INVALID_HANDLE_VALUE both hold
// nothing, as Win32 calls fail with either. Move-only.
template <BOOL(WINAPI* Close)(HANDLE)>
class BasicHandle {
public:
    BasicHandle() = default;
    explicit BasicHandle(HANDLE handle) : m_handle(handle) {}
    ~BasicHandle() { reset(); }
    BasicHandle(BasicHandle&& other) noexcept : m_handle(other.release()) {}
    BasicHandle& operator=(BasicHandle&& other) noexcept {
        if (this != &other) {
            reset(other.release());
        }
        return *this;
    }
    BasicHandle(const BasicHandle&) = delete;
    BasicHandle& operator=(const BasicHandle&) = delete;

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
            Close(m_handle);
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
        return Close(release()) != 0;
    }

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};

// A kernel handle: a file, a folder, an event, a mutex, a token.
using UniqueHandle = BasicHandle<CloseHandle>;

// A search that FindFirstFileW or FindFirstFileExW began.
using UniqueFind = BasicHandle<FindClose>;

}  // namespace sortwick::platform::win
