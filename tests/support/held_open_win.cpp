#include <windows.h>

#include <string>

#include "file_call_path.h"
#include "held_open.h"

namespace sortwick::test {

// Share mode 0: while the handle is open no one else may open, move or delete the file,
// as with a program that opened it for its own use.
HeldOpenElsewhere::HeldOpenElsewhere(const std::string& path) {
    HANDLE file =
        CreateFileW(platform::win::fileCallPath(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        m_holder = reinterpret_cast<std::intptr_t>(file);
        m_held = true;
    }
}

HeldOpenElsewhere::~HeldOpenElsewhere() {
    if (m_held) {
        CloseHandle(reinterpret_cast<HANDLE>(m_holder));
    }
}

}  // namespace sortwick::test
