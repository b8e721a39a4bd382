#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/wide_text.h"

namespace sortwick::win32 {

// The text conversions and error texts of the platform layer serve here too.
using platform::win::narrow;
using platform::win::systemMessage;
using platform::win::widen;

// The text of a window (a field, a label), as UTF-8.
std::string windowText(HWND window);

}  // namespace sortwick::win32
