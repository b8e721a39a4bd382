/*
 * Converts text between UTF-8 and UTF-16, words system error numbers and rewrites paths into the
 * extended form that lifts the usual path length limit. widen and narrow are the base:
 * fileCallPath widens its input and systemMessage narrows its result. Win32Category passes its
 * numbers on to systemMessage, so an std::error_code made with systemErrorCategory() carries the
 * system's own text.
 */
#include <windows.h>

#include <climits>
#include <cstddef>

#include "file_call_path.h"
#include "platform/file_system.h"

namespace sortwick::platform::win {

namespace {

constexpr bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

constexpr bool isDriveLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

}  // namespace

// Measures first, then fills. Invalid bytes do not fail but become U+FFFD, so a caller that must
// notice them has to check beforehand. Empty or too long input gives an empty result.
std::wstring widen(std::string_view utf8) {
    if (utf8.empty() || utf8.size() > INT_MAX) {
        return {};
    }
    const int length = static_cast<int>(utf8.size());
    const int needed = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), needed);
    return wide;
}

// The mirror of widen, with the same limits; an unpaired surrogate comes out as U+FFFD.
std::string narrow(std::wstring_view utf16) {
    if (utf16.empty() || utf16.size() > INT_MAX) {
        return {};
    }
    const int length = static_cast<int>(utf16.size());
    const int needed =
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, utf8.data(), needed, nullptr, nullptr);
    return utf8;
}

std::string systemMessage(unsigned long error) {
    wchar_t* buffer = nullptr;
    // MAX_WIDTH_MASK folds the system's inner line breaks, so the text fits the one-line
    // error box.
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                           FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // With ALLOCATE_BUFFER the system makes the buffer and stores its address in `buffer`. A
    // number without a text still gives a usable message.
    if (length == 0 || buffer == nullptr) {
        return "Unknown error " + std::to_string(error);
    }
    std::wstring_view text(buffer, length);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
        text.remove_suffix(1);
    }
    std::string message = narrow(text);
    // Freed only now, because `text` is a view into this buffer until narrow has copied it.
    LocalFree(buffer);
    return message;
}

std::wstring fileCallPath(std::string_view path) {
    std::wstring wide = widen(path);
    // Such a path is already in the extended form, so it is passed on unchanged.
    if (wide.starts_with(L"\\\\?\\")) {
        return wide;
    }

    std::wstring prefix;
    std::size_t rootEnd = 0;  // the part before it keeps its separators
    // Only full paths get a prefix: "C:/a//b/" becomes "\\?\C:\a\b", and "//srv/share/x" becomes
    // "\\?\UNC\srv\share\x". A relative "a/b" just becomes "a\b".
    if (wide.size() >= 3 && isDriveLetter(wide[0]) && wide[1] == L':' && isSeparator(wide[2])) {
        prefix = L"\\\\?\\";
        rootEnd = 3;
    } else if (wide.size() >= 2 && isSeparator(wide[0]) && isSeparator(wide[1])) {
        prefix = L"\\\\?\\UNC\\";
        rootEnd = 2;
        while (rootEnd < wide.size() && isSeparator(wide[rootEnd])) {
            ++rootEnd;
        }
    }

    std::wstring result = prefix;
    result.reserve(prefix.size() + wide.size());
    if (rootEnd == 3) {
        result.append(wide, 0, 2);
        result.push_back(L'\\');
    }
    for (std::size_t i = rootEnd; i < wide.size(); ++i) {
        // After the prefix the system no longer turns "/" into a backslash or joins doubled
        // separators, so both are done here.
        const wchar_t c = isSeparator(wide[i]) ? L'\\' : wide[i];
        if (c == L'\\' && !result.empty() && result.back() == L'\\') {
            continue;
        }
        result.push_back(c);
    }
    // A drive root keeps its last backslash: "C:/" has a root length of 4 + 3 = 7, the whole
    // result. Without it the path would name the volume and not its root folder.
    const std::size_t rootLength = prefix.size() + (rootEnd == 3 ? 3 : 0);
    if (result.size() > rootLength && result.back() == L'\\') {
        result.pop_back();
    }
    return result;
}

}  // namespace sortwick::platform::win

namespace sortwick::platform {

namespace {

class Win32Category final : public std::error_category {
public:
    const char* name() const noexcept override { return "system"; }
    std::string message(int error) const override {
        return win::systemMessage(static_cast<unsigned long>(error));
    }
};

}  // namespace

const std::error_category& systemErrorCategory() {
    // One object for the whole program, because error categories are compared by address.
    static const Win32Category category;
    return category;
}

}  // namespace sortwick::platform
