#include "autostart.h"

#include <windows.h>

#include "places.h"
#include "text.h"
#include "texts.h"

namespace sortwick::win32 {

namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kValueName[] = L"Sortwick";

std::wstring failure(Text what, LSTATUS status) {
    return text(Text::SystemSays,
                {words(what), widen(systemMessage(static_cast<unsigned long>(status)))});
}

}  // namespace

bool Autostart::isEnabled() {
    return RegGetValueW(HKEY_CURRENT_USER, kRunKey, kValueName, RRF_RT_REG_SZ, nullptr, nullptr,
                        nullptr) == ERROR_SUCCESS;
}

std::optional<std::wstring> Autostart::setEnabled(bool enabled) {
    if (!enabled) {
        const LSTATUS status = RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, kValueName);
        if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) {
            return std::nullopt;
        }
        return failure(Text::AutostartNotRemoved, status);
    }
    const std::wstring path = programPath();
    if (path.empty()) {
        return failure(Text::AutostartNotSet, static_cast<LSTATUS>(GetLastError()));
    }
    // A Windows path holds no quote, so the quoted path is always the one program and
    // nothing of it becomes an argument.
    const std::wstring command = L"\"" + path + L"\"";
    const LSTATUS status =
        RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, kValueName, REG_SZ, command.c_str(),
                        static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    if (status != ERROR_SUCCESS) {
        return failure(Text::AutostartNotSet, status);
    }
    return std::nullopt;
}

}  // namespace sortwick::win32
