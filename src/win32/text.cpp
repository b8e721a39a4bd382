/*
 * Converts between the UTF-8 text of the application and the wide text Windows takes, and turns
 * times into local ones. Results come back by value, except in copyText, which fills the caller's
 * buffer.
 */
#include "text.h"

#include <algorithm>
#include <cwchar>
#include <limits>
#include <string>

#include "common/folder_levels.h"

namespace sortwick::win32 {

std::wstring nativePath(const std::string& path) {
    std::wstring wide = widen(path);
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    return wide;
}

std::wstring nativePathInFolder(const std::string& folder, const std::string& relative) {
    return nativePath(common::inFolderNamed(folder, relative));
}

std::string windowText(HWND hwnd) {
    const int length = GetWindowTextLengthW(hwnd);
    if (length <= 0) {
        return {};
    }
    // GetWindowTextW counts the closing zero in its limit, so the buffer is one longer than the
    // text.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(hwnd, text.data(), length + 1);
    // The reported length may exceed what was copied; cutting here also drops the closing zero.
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return narrow(text);
}

void copyText(wchar_t* buffer, int capacity, std::wstring_view text) {
    if (!buffer || capacity <= 0) {
        return;
    }
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(capacity - 1));
    std::wmemcpy(buffer, text.data(), length);
    buffer[length] = L'\0';
}

std::optional<SYSTEMTIME> localTimeOf(std::int64_t secondsSince1970) {
    // FILETIME counts 100 ns steps since 1601-01-01.
    constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
    constexpr std::int64_t kTicksPerSecond = 10000000;
    // Checked before the arithmetic, so neither the sum nor the product can overflow. The upper
    // bound is 922337203685 - 11644473600 = 910692730085 seconds; 0 passes and gives
    // 116444736000000000 ticks.
    if (secondsSince1970 < -kSecondsFrom1601To1970 ||
        secondsSince1970 >
            std::numeric_limits<std::int64_t>::max() / kTicksPerSecond - kSecondsFrom1601To1970) {
        return std::nullopt;
    }
    const auto ticks =
        static_cast<std::uint64_t>((secondsSince1970 + kSecondsFrom1601To1970) * kTicksPerSecond);
    FILETIME file{};
    file.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFULL);
    file.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    if (!FileTimeToSystemTime(&file, &utc) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
        return std::nullopt;
    }
    return local;
}

}  // namespace sortwick::win32
