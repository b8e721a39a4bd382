#pragma once

#include <optional>
#include <string>

namespace sortwick::win32 {

// The entry that starts the program at login: the value "Sortwick" under the user's
// HKCU\Software\Microsoft\Windows\CurrentVersion\Run, holding the quoted path of the
// running .exe.
class Autostart {
public:
    // True when the value exists (whatever program it names: it is the user's entry for
    // Sortwick either way).
    static bool isEnabled();

    // Writes the value with this program's path, or deletes it. Returns nothing on success
    // (deleting a value that is not there succeeds too), else a message for the user naming
    // what failed; only that one value of the key is ever written or deleted.
    static std::optional<std::wstring> setEnabled(bool enabled);
};

}  // namespace sortwick::win32
