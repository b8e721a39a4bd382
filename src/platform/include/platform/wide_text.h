#pragma once

// Windows only: the text conversions every wide Win32 call needs, for this layer and the
// Windows front end alike.

#include <string>
#include <string_view>

namespace sortwick::platform::win {

// UTF-8 text as UTF-16 for the wide Win32 calls. Invalid UTF-8 becomes U+FFFD.
std::wstring widen(std::string_view utf8);

// UTF-16 text from a Win32 call as UTF-8. An unpaired surrogate becomes U+FFFD.
std::string narrow(std::wstring_view utf16);

// The system's description of a Win32 error number (GetLastError, LSTATUS) in UTF-8, on
// one line, without the line end that the system appends; "Unknown error N" when the system
// has none.
std::string systemMessage(unsigned long error);

}  // namespace sortwick::platform::win
