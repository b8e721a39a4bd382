#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <limits>
#include <string>

#include "file_call_path.h"
#include "platform/journal_file.h"
#include "platform/win_handle.h"

namespace sortwick::platform {

namespace {

using win::fileCallPath;

Status failure(DWORD error) { return {static_cast<int>(error), win::systemMessage(error)}; }

HANDLE handleOf(std::intptr_t native) { return reinterpret_cast<HANDLE>(native); }

// Frees the text the shell hands out.
class ShellText {
public:
    explicit ShellText(wchar_t* text) : m_text(text) {}
    ~ShellText() { CoTaskMemFree(m_text); }
    ShellText(const ShellText&) = delete;
    ShellText& operator=(const ShellText&) = delete;

private:
    wchar_t* m_text;
};

std::optional<std::string> localAppData() {
    wchar_t* path = nullptr;
    const HRESULT result = SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &path);
    // The shell may hand out memory even on failure; it is freed either way.
    const ShellText owned(path);
    if (FAILED(result) || path == nullptr || path[0] == L'\0') {
        return std::nullopt;
    }
    return win::narrow(path);
}

}  // namespace

AppendFile AppendFile::open(const std::string& path, Status& status) {
    AppendFile file;
    // Append access without write access: the system puts every write at the end of the
    // file. Others may read it meanwhile (the Recent Moves list) and rename or delete it.
    HANDLE handle = CreateFileW(
        fileCallPath(path).c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        status = failure(GetLastError());
        return file;
    }
    file.m_native = reinterpret_cast<std::intptr_t>(handle);
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        status = failure(ERROR_INVALID_PARAMETER);
        file.close();
        return file;
    }
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) != 0 &&
        (tag.FileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
        status = failure(ERROR_INVALID_PARAMETER);
        file.close();
        return file;
    }
    status = Status{};
    return file;
}

Status AppendFile::append(std::string_view bytes) {
    if (!isOpen()) {
        return failure(ERROR_INVALID_HANDLE);
    }
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(
            std::min<std::size_t>(bytes.size(), std::numeric_limits<DWORD>::max() / 2));
        DWORD written = 0;
        if (WriteFile(handleOf(m_native), bytes.data(), chunk, &written, nullptr) == 0) {
            return failure(GetLastError());
        }
        bytes.remove_prefix(written);
    }
    return Status{};
}

Status AppendFile::sync() {
    if (!isOpen()) {
        return failure(ERROR_INVALID_HANDLE);
    }
    return FlushFileBuffers(handleOf(m_native)) != 0 ? Status{} : failure(GetLastError());
}

void AppendFile::close() {
    if (isOpen()) {
        const win::UniqueHandle held(handleOf(m_native));
        m_native = kClosed;
    }
}

std::optional<FileInfo> regularFileInfo(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (GetFileAttributesExW(fileCallPath(path).c_str(), GetFileExInfoStandard, &data) == 0 ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    const std::uint64_t size =
        (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
        data.ftLastWriteTime.dwLowDateTime;
    // 100-nanosecond ticks since 1601-01-01 UTC; 11644473600 seconds lie before 1970.
    const std::int64_t modified = static_cast<std::int64_t>(ticks / 10000000ULL) - 11644473600LL;
    return FileInfo{size, modified};
}

std::optional<std::string> defaultJournalFolder(MakeFolder make) {
    std::optional<std::string> base = localAppData();
    if (!base) {
        return std::nullopt;
    }
    std::string folder = *base;
    if (folder.back() != '\\' && folder.back() != '/') {
        folder += '\\';
    }
    folder += "Sortwick\\";
    // A folder that cannot be made (a file in its place, no rights) is still the journal's
    // place: the journal's own open then tells the user why it cannot be written.
    if (make == MakeFolder::Yes) {
        (void)CreateDirectoryW(fileCallPath(folder).c_str(), nullptr);
    }
    return folder;
}

}  // namespace sortwick::platform
