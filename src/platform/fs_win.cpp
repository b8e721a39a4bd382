#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "wide_text.h"
#include "write_temporary.h"

namespace sortwick::platform {

namespace {

using win::fileCallPath;
using win::narrow;

Status failure(DWORD error) { return {static_cast<int>(error), win::systemMessage(error)}; }

Status lastFailure() { return failure(GetLastError()); }

// Closes a handle when it goes out of scope.
class Handle {
public:
    explicit Handle(HANDLE handle) : m_handle(handle) {}
    ~Handle() {
        if (valid()) {
            CloseHandle(m_handle);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return m_handle; }

    // Closes now, so that the file can be renamed; false when the close fails.
    bool close() {
        HANDLE handle = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        return CloseHandle(handle) != 0;
    }

private:
    HANDLE m_handle;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Attributes of the entry at `path`, or INVALID_FILE_ATTRIBUTES with the error left in
// GetLastError.
DWORD attributesOf(const std::string& path) {
    return GetFileAttributesW(fileCallPath(path).c_str());
}

bool isNotFound(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
           error == ERROR_INVALID_NAME || error == ERROR_BAD_PATHNAME;
}

Entry entryFrom(const WIN32_FIND_DATAW& data) {
    Entry entry;
    entry.name = narrow(data.cFileName);
    const DWORD attributes = data.dwFileAttributes;
    // Junctions and symbolic links are system entries whatever they point to, so a pass
    // never follows one out of the drop folder.
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        entry.kind = EntryKind::System;
    } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        entry.kind = EntryKind::Folder;
    } else {
        entry.kind = EntryKind::File;
    }
    entry.hidden = (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    entry.system = (attributes & FILE_ATTRIBUTE_SYSTEM) != 0;
    return entry;
}

std::string_view lastLevel(std::string_view path) {
    while (!path.empty() && (path.back() == '\\' || path.back() == '/')) {
        path.remove_suffix(1);
    }
    const std::size_t separator = path.find_last_of("\\/");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

bool equalsAscii(std::string_view a, std::string_view upper) {
    if (a.size() != upper.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char c = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 'a' + 'A') : a[i];
        if (c != upper[i]) {
            return false;
        }
    }
    return true;
}

// The "\\?\" form would create names that every other program fails to open: device
// names such as "CON" or "nul.txt", and names ending in "." or a blank, which the ordinary
// path rules trim. A folder is created only under a name those rules keep as it is.
bool isOrdinaryName(std::string_view name) {
    if (name.empty() || name.back() == '.' || name.back() == ' ') {
        return false;
    }
    std::string_view base = name.substr(0, name.find('.'));
    while (!base.empty() && base.back() == ' ') {
        base.remove_suffix(1);
    }
    for (std::string_view device : {"CON", "PRN", "AUX", "NUL"}) {
        if (equalsAscii(base, device)) {
            return false;
        }
    }
    if (base.size() == 4 &&
        (equalsAscii(base.substr(0, 3), "COM") || equalsAscii(base.substr(0, 3), "LPT"))) {
        return !(base[3] >= '1' && base[3] <= '9');
    }
    return true;
}

bool isDotEntry(const wchar_t* name) {
    return (name[0] == L'.' && name[1] == L'\0') ||
           (name[0] == L'.' && name[1] == L'.' && name[2] == L'\0');
}

class WinFileSystem final : public FileSystem {
public:
    // The file system ignores case itself.
    void setCaseFoldRoot(const std::string&) override {}
    std::string resolveFolder(const std::string& folder) override { return folder; }

    bool listFolder(const std::string& folder, std::vector<Entry>& entries) override {
        std::wstring pattern = fileCallPath(folder);
        if (!pattern.empty() && pattern.back() != L'\\') {
            pattern.push_back(L'\\');
        }
        pattern.push_back(L'*');

        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data,
                                       FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
        if (find == INVALID_HANDLE_VALUE) {
            // A drive's empty root has no "." entry, so "nothing found" can be an empty folder.
            return GetLastError() == ERROR_FILE_NOT_FOUND && folderExists(folder);
        }
        const std::size_t start = entries.size();
        bool complete = true;
        do {
            if (!isDotEntry(data.cFileName)) {
                entries.push_back(entryFrom(data));
            }
        } while (FindNextFileW(find, &data) != 0);
        if (GetLastError() != ERROR_NO_MORE_FILES) {
            complete = false;
        }
        FindClose(find);
        if (!complete) {
            entries.resize(start);
        }
        return complete;
    }

    bool fileExists(const std::string& path) override {
        const DWORD attributes = attributesOf(path);
        constexpr DWORD kNotAPlainFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN |
                                         FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_REPARSE_POINT;
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & kNotAPlainFile) == 0;
    }

    bool entryExists(const std::string& path) override {
        if (attributesOf(path) != INVALID_FILE_ATTRIBUTES) {
            return true;
        }
        // An entry that cannot be read (in use, no rights) is there all the same; taking
        // it as present means its name is never reused.
        return !isNotFound(GetLastError());
    }

    bool folderExists(const std::string& path) override {
        const DWORD attributes = attributesOf(path);
        return attributes != INVALID_FILE_ATTRIBUTES &&
               (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
               (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
    }

    Status createFolder(const std::string& path) override {
        if (!isOrdinaryName(lastLevel(path))) {
            return failure(ERROR_INVALID_NAME);
        }
        if (CreateDirectoryW(fileCallPath(path).c_str(), nullptr) == 0) {
            return lastFailure();
        }
        return {};
    }

    Status removeFolder(const std::string& path) override {
        if (RemoveDirectoryW(fileCallPath(path).c_str()) != 0) {
            return {};
        }
        const DWORD error = GetLastError();
        switch (error) {
            case ERROR_DIR_NOT_EMPTY:
            case ERROR_ACCESS_DENIED:
            case ERROR_SHARING_VIOLATION:
            case ERROR_FILE_NOT_FOUND:
            case ERROR_PATH_NOT_FOUND:
                return {kErrorPathAccess, "Path/File access error"};
            default:
                return failure(error);
        }
    }

    MoveResult moveNoReplace(const std::string& source, const std::string& destination) override {
        // Without MOVEFILE_REPLACE_EXISTING the system refuses a taken name in the same
        // step as the move; without MOVEFILE_COPY_ALLOWED nothing is copied across volumes.
        if (MoveFileExW(fileCallPath(source).c_str(), fileCallPath(destination).c_str(), 0) != 0) {
            return MoveResult::Moved;
        }
        const DWORD error = GetLastError();
        if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
            return MoveResult::DestinationTaken;
        }
        return MoveResult::Failed;
    }

    Status moveReplace(const std::string& source, const std::string& destination) override {
        // Between two names of one file the system would drop one name (or only change the
        // letter case), which is no move at all.
        if (sameFile(source, destination)) {
            return failure(ERROR_ALREADY_EXISTS);
        }
        if (MoveFileExW(fileCallPath(source).c_str(), fileCallPath(destination).c_str(),
                        MOVEFILE_REPLACE_EXISTING) == 0) {
            return lastFailure();
        }
        return {};
    }

    std::optional<FileInfo> fileInfo(const std::string& path) override {
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (GetFileAttributesExW(fileCallPath(path).c_str(), GetFileExInfoStandard, &data) == 0 ||
            (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) !=
                0) {
            return std::nullopt;
        }
        const std::uint64_t size =
            (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        // FILETIME counts 100 ns steps since 1601-01-01.
        const std::uint64_t ticks =
            (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
            data.ftLastWriteTime.dwLowDateTime;
        constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
        return FileInfo{size, static_cast<std::int64_t>(ticks / 10000000) - kSecondsFrom1601To1970};
    }

    bool sameFile(const std::string& a, const std::string& b) override {
        BY_HANDLE_FILE_INFORMATION first;
        BY_HANDLE_FILE_INFORMATION second;
        if (!identify(a, first) || !identify(b, second)) {
            return false;
        }
        return first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
               first.nFileIndexHigh == second.nFileIndexHigh &&
               first.nFileIndexLow == second.nFileIndexLow;
    }

    // A file that another program holds open cannot be moved on Windows: its move fails
    // with a sharing violation and the file stays, so no test of ours is needed.
    bool inUse(const std::string&, std::uint64_t) override { return false; }

    Status readFile(const std::string& path, std::string& bytes) override {
        return readStart(path, std::numeric_limits<std::size_t>::max(), bytes);
    }

    Status createEmptyFile(const std::string& path) override {
        Handle file(CreateFileW(fileCallPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid()) {
            return lastFailure();
        }
        if (!file.close()) {
            return lastFailure();
        }
        return {};
    }

    Status writeFileAtomic(const std::string& path, const std::string& bytes) override {
        const std::wstring target = fileCallPath(path);
        const std::wstring temporary = temporaryBeside(target);
        Handle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid()) {
            return lastFailure();
        }
        Status status = writeAll(file.get(), bytes);
        if (status.ok() && FlushFileBuffers(file.get()) == 0) {
            status = lastFailure();
        }
        if (!file.close() && status.ok()) {
            status = lastFailure();
        }
        if (status.ok() && MoveFileExW(temporary.c_str(), target.c_str(),
                                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
            status = lastFailure();
        }
        if (!status.ok()) {
            // The old file is untouched; the half-written copy must not be left beside it.
            DeleteFileW(temporary.c_str());
        }
        return status;
    }

    Status readFileStart(const std::string& path, std::size_t limit, std::string& bytes) override {
        return readStart(path, limit, bytes);
    }

    Status removeFile(const std::string& path) override {
        // DeleteFileW refuses a folder and removes a link itself, not its target.
        if (DeleteFileW(fileCallPath(path).c_str()) == 0) {
            return lastFailure();
        }
        return {};
    }

private:
    // Reads at most `limit` bytes.
    static Status readStart(const std::string& path, std::size_t limit, std::string& bytes) {
        Handle file(CreateFileW(fileCallPath(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid()) {
            return lastFailure();
        }
        LARGE_INTEGER size;
        if (GetFileSizeEx(file.get(), &size) == 0) {
            return lastFailure();
        }
        std::string content;
        constexpr LONGLONG kReserveLimit = 16 << 20;
        if (size.QuadPart > 0 && size.QuadPart <= kReserveLimit) {
            content.reserve(std::min(static_cast<std::size_t>(size.QuadPart), limit));
        }
        char buffer[64 * 1024];
        while (content.size() < limit) {
            const DWORD wanted =
                static_cast<DWORD>(std::min(sizeof buffer, limit - content.size()));
            DWORD read = 0;
            if (ReadFile(file.get(), buffer, wanted, &read, nullptr) == 0) {
                return lastFailure();
            }
            if (read == 0) {
                break;
            }
            content.append(buffer, read);
        }
        bytes = std::move(content);
        return {};
    }

    static bool identify(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
        // No access rights and full sharing: this open neither conflicts with another
        // program's nor follows a link.
        Handle file(CreateFileW(
            fileCallPath(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
            FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        return file.valid() && GetFileInformationByHandle(file.get(), &info) != 0;
    }

    // Beside the target, so that the final move stays on one volume.
    static std::wstring temporaryBeside(const std::wstring& target) {
        static std::atomic<unsigned> counter{0};
        const std::size_t nameStart = target.rfind(L'\\') + 1;
        const std::string name = narrow(std::wstring_view(target).substr(nameStart));
        return target.substr(0, nameStart) +
               win::widen(writeTemporaryName(name, GetCurrentProcessId(), counter++));
    }

    static Status writeAll(HANDLE file, const std::string& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            constexpr std::size_t kChunk = 1 << 20;
            const DWORD chunk = static_cast<DWORD>(std::min(kChunk, bytes.size() - done));
            DWORD written = 0;
            if (WriteFile(file, bytes.data() + done, chunk, &written, nullptr) == 0) {
                return lastFailure();
            }
            if (written == 0) {
                return failure(ERROR_WRITE_FAULT);
            }
            done += written;
        }
        return {};
    }
};

constexpr bool isSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

std::unique_ptr<FileSystem> makeNativeFileSystem() { return std::make_unique<WinFileSystem>(); }

bool isAbsolutePath(const std::string& path) {
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (path.size() >= 3 && isLetter(path[0]) && path[1] == ':' && isSeparator(path[2])) {
        return true;
    }
    // A network path: two separators, a server name, a separator and a share name.
    if (path.size() < 5 || !isSeparator(path[0]) || !isSeparator(path[1])) {
        return false;
    }
    const std::size_t serverEnd = path.find_first_of("\\/", 2);
    return serverEnd != std::string::npos && serverEnd > 2 && serverEnd + 1 < path.size() &&
           !isSeparator(path[serverEnd + 1]);
}

}  // namespace sortwick::platform
