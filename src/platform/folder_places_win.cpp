#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

#include <string>
#include <string_view>

#include "file_call_path.h"
#include "platform/folder_places.h"
#include "platform/wide_text.h"
#include "platform/win_handle.h"

namespace sortwick::platform {

namespace {

std::string withSeparator(std::string path) {
    if (path.empty() || (path.back() != '\\' && path.back() != '/')) {
        path += '\\';
    }
    return path;
}

// The final path of an open handle, without the "\\?\" prefix the call puts before it
// ("\\?\UNC\server\share" becomes "\\server\share").
std::optional<std::string> finalPath(HANDLE handle) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleW(
            handle, buffer.data(), static_cast<DWORD>(buffer.size()), FILE_NAME_NORMALIZED);
        if (length == 0) {
            return std::nullopt;
        }
        if (length < buffer.size()) {
            buffer.resize(length);
            break;
        }
        buffer.resize(length + 1);
    }
    std::wstring_view path = buffer;
    if (path.starts_with(L"\\\\?\\UNC\\")) {
        return withSeparator("\\\\" + win::narrow(path.substr(8)));
    }
    if (path.starts_with(L"\\\\?\\")) {
        path.remove_prefix(4);
    }
    return withSeparator(win::narrow(path));
}

}  // namespace

std::optional<std::string> homeFolder() {
    wchar_t* path = nullptr;
    const HRESULT result = SHGetKnownFolderPath(FOLDERID_Profile, 0, nullptr, &path);
    std::optional<std::string> home;
    if (SUCCEEDED(result) && path != nullptr && path[0] != L'\0') {
        home = withSeparator(win::narrow(path));
    }
    // The shell may hand out memory even on failure; it is freed either way.
    CoTaskMemFree(path);
    return home;
}

std::optional<std::string> resolvedFolder(const std::string& path) {
    // Opened for its name only; a folder needs backup semantics to be opened at all, and
    // without FILE_FLAG_OPEN_REPARSE_POINT a junction or link on the way is followed.
    const win::UniqueHandle folder(
        CreateFileW(win::fileCallPath(path).c_str(), FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder.valid()) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(folder.get(), &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return std::nullopt;
    }
    return finalPath(folder.get());
}

}  // namespace sortwick::platform
