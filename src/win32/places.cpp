#include "places.h"

#include <windows.h>
// After <windows.h>, which they need.
#include <knownfolders.h>
#include <shlobj.h>

#include <memory>

#include "handles.h"
#include "platform/file_system.h"
#include "settings/settings_place.h"
#include "text.h"

namespace sortwick::win32 {

namespace {

std::optional<std::wstring> knownFolder(REFKNOWNFOLDERID id) {
    wchar_t* path = nullptr;
    const HRESULT result = SHGetKnownFolderPath(id, 0, nullptr, &path);
    // The shell may hand out memory even on failure; it is freed either way.
    const ShellText owned(path);
    if (FAILED(result) || !path || path[0] == L'\0') {
        return std::nullopt;
    }
    return std::wstring(path);
}

std::wstring withSeparator(std::wstring folder) {
    if (folder.empty() || folder.back() != L'\\') {
        folder += L'\\';
    }
    return folder;
}

// The folder of the running .exe, ending in "\".
std::wstring programFolder() {
    const std::wstring path = programPath();
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

}  // namespace

std::wstring programPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        // Cut short: a longer buffer, up to the longest path the system allows.
        if (path.size() >= 32768) {
            return {};
        }
        path.resize(path.size() * 2);
    }
}

std::optional<std::string> desktopFolder() {
    const std::optional<std::wstring> folder = knownFolder(FOLDERID_Desktop);
    if (!folder) {
        return std::nullopt;
    }
    std::wstring path = *folder;
    // "C:\" keeps its separator; any other folder is given without one.
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) {
        path.pop_back();
    }
    return narrow(path);
}

std::string settingsFolder() {
    std::optional<std::string> userFolder;
    if (const std::optional<std::wstring> appData = knownFolder(FOLDERID_RoamingAppData)) {
        userFolder = narrow(withSeparator(*appData) + L"Sortwick");
    }
    const std::unique_ptr<platform::FileSystem> fs = platform::makeNativeFileSystem();
    return settings::settingsFolder(*fs, narrow(programFolder()), userFolder);
}

}  // namespace sortwick::win32
