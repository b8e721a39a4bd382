#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/wide_text.h"

namespace sortwick::win32 {

// The text conversions and error texts of the platform layer serve here too.
using platform::win::narrow;
using platform::win::systemMessage;
using platform::win::widen;

// `path` (UTF-8, its levels joined by "/", as the journal and the preview give them) with
// the system's separator, the backslash.
std::wstring nativePath(const std::string& path);
// `relative` (its levels joined by "/") begun with the name of `folder`, the full path of
// the folder it lies in (either separator, with a closing one or not), with the system's
// separator: "Downloads\a.pdf". `relative` alone when it is empty or `folder` has no name.
std::wstring nativePathInFolder(const std::string& folder, const std::string& relative);

// The text of a window (a field, a label), as UTF-8.
std::string windowText(HWND window);

// Copies `text` into `buffer`, which holds `capacity` characters with the closing zero, cut
// to fit. Nothing when there is no buffer or no room.
void copyText(wchar_t* buffer, int capacity, std::wstring_view text);

// The same into a fixed field of a Win32 record (NOTIFYICONDATAW::szTip and the like).
template <std::size_t N>
void copyText(wchar_t (&field)[N], std::wstring_view text) {
    copyText(field, static_cast<int>(N), text);
}

// A time given as seconds since 1970-01-01 UTC, in the user's local time zone; nothing when
// Windows cannot show it (before 1601, far in the future).
std::optional<SYSTEMTIME> localTimeOf(std::int64_t secondsSince1970);

}  // namespace sortwick::win32
