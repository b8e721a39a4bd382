#pragma once

#include <string>
#include <string_view>

namespace sortwick::platform::win {

// UTF-8 text as UTF-16 for the wide Win32 calls. Invalid UTF-8 becomes U+FFFD.
std::wstring widen(std::string_view utf8);

// UTF-16 text from a Win32 call as UTF-8. An unpaired surrogate becomes U+FFFD.
std::string narrow(std::wstring_view utf16);

// The system's description of a Win32 error number in UTF-8, on one line, without the
// line end that the system appends.
std::string systemMessage(unsigned long error);

// The core's path (UTF-8, "\" or "/" between levels) as a wide path for the file calls:
// "/" becomes "\", doubled separators after the root collapse into one, and an absolute
// path gets the "\\?\" prefix, so paths longer than 260 characters work and names are
// taken exactly as given (no trimming of trailing dots or blanks). A separator at the end
// is dropped unless it ends a drive's root.
std::wstring fileCallPath(std::string_view path);

}  // namespace sortwick::platform::win
