#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <ctime>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file_call_path.h"
#include "platform/file_services.h"
#include "platform/file_system.h"
#include "platform/win_handle.h"
#include "write_temporary.h"

namespace sortwick::platform {

void Folder::close() {
    if (m_native != kClosed) {
        const win::UniqueHandle held(reinterpret_cast<HANDLE>(m_native));  // only read through
        m_native = kClosed;
    }
}

namespace {

using win::fileCallPath;
using win::narrow;

std::error_code failure(DWORD error) { return {static_cast<int>(error), systemErrorCategory()}; }

std::error_code lastFailure() { return failure(GetLastError()); }

using Handle = win::UniqueHandle;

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

std::error_code winCode(DWORD error) { return {static_cast<int>(error), systemErrorCategory()}; }

HANDLE handleOf(const Folder& folder) { return reinterpret_cast<HANDLE>(folder.native()); }

bool isFolderInfo(const BY_HANDLE_FILE_INFORMATION& info) {
    return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

bool isRegularInfo(const BY_HANDLE_FILE_INFORMATION& info) {
    return (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

std::uint64_t fileIndexOf(const BY_HANDLE_FILE_INFORMATION& info) {
    return (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
}

// FILETIME counts 100 ns steps since 1601-01-01.
std::int64_t secondsSince1970(const FILETIME& time) {
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
    return static_cast<std::int64_t>(ticks / 10000000) - kSecondsFrom1601To1970;
}

FileInfo infoOf(const BY_HANDLE_FILE_INFORMATION& info) {
    return FileInfo{(static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
                    secondsSince1970(info.ftLastWriteTime), info.dwVolumeSerialNumber,
                    fileIndexOf(info)};
}

bool sameFileInfo(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && fileIndexOf(a) == fileIndexOf(b);
}

// Opens the entry at `path` itself (a link or junction is opened, never followed) with
// `access`; its information goes to `info`.
Handle openEntry(const std::string& path, DWORD access, DWORD share,
                 BY_HANDLE_FILE_INFORMATION& info) {
    Handle entry(CreateFileW(fileCallPath(path).c_str(), access, share, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (entry.valid() && GetFileInformationByHandle(entry.get(), &info) == 0) {
        const DWORD error = GetLastError();
        entry.close();
        SetLastError(error);
        return Handle(INVALID_HANDLE_VALUE);
    }
    return entry;
}

// Holds the folder at `path`. Shared for reading and writing but not for deletion, so that
// no program can rename it, remove it or put a junction in its place while it is held.
OpenResult holdFolder(const std::string& path) {
    BY_HANDLE_FILE_INFORMATION info;
    Handle folder = openEntry(path, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, info);
    if (!folder.valid()) {
        const DWORD error = GetLastError();
        const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return OpenResult{{}, missing ? OpenOutcome::Missing : OpenOutcome::Failed, winCode(error)};
    }
    if (!isFolderInfo(info)) {
        return OpenResult{{}, OpenOutcome::NotAFolder, winCode(ERROR_DIRECTORY)};
    }
    std::string held = path;
    while (!held.empty() && (held.back() == '\\' || held.back() == '/')) {
        held.pop_back();
    }
    held += '\\';
    const HANDLE native = folder.get();
    folder.release();
    return OpenResult{Folder(reinterpret_cast<std::intptr_t>(native), std::move(held),
                             info.dwVolumeSerialNumber, fileIndexOf(info)),
                      OpenOutcome::Opened,
                      {}};
}

// Sets FILE_RENAME_INFO for `file` to `target`, relative to `root` when it is given.
DWORD setRenameInfo(HANDLE file, HANDLE root, const std::wstring& target, bool replace) {
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = replace ? TRUE : FALSE;
    info->RootDirectory = root;
    info->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    std::copy(target.begin(), target.end(), info->FileName);
    if (SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(buffer.size())) !=
        0) {
        return ERROR_SUCCESS;
    }
    return GetLastError();
}

// Renames the open file `file` to `name` inside the held folder `to`. Windows resolves the
// name against the folder's handle, so the move lands in that very folder. Where the system
// takes no folder handle (Wine answers ERROR_INVALID_PARAMETER), the folder's full path is
// used: the held folder is shared without delete access, so it cannot be renamed away or
// replaced by a junction while it is held.
DWORD renameByHandle(HANDLE file, const Folder& to, std::string_view name, bool replace) {
    static std::atomic<bool> relativeRefused{false};
    if (!relativeRefused.load(std::memory_order_relaxed)) {
        const DWORD error = setRenameInfo(file, handleOf(to), win::widen(name), replace);
        if (error != ERROR_INVALID_PARAMETER) {
            return error;
        }
        relativeRefused.store(true, std::memory_order_relaxed);
    }
    // The native form of the "\\?\" path: "\\??\".
    std::wstring full = fileCallPath(to.path() + std::string(name));
    if (full.starts_with(L"\\\\?\\")) {
        full[1] = L'?';
    } else {
        full.insert(0, L"\\??\\");
    }
    return setRenameInfo(file, nullptr, full, replace);
}

bool isDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The time a recovery time folder's name ("<seconds>-<process>-<counter>") begins with;
// nothing for any other name, which the cleaning leaves alone.
std::optional<std::int64_t> timeOfFolder(std::string_view name) {
    const std::size_t first = name.find('-');
    const std::size_t second = first == std::string_view::npos ? first : name.find('-', first + 1);
    if (second == std::string_view::npos || first > 18 || !isDigits(name.substr(0, first)) ||
        !isDigits(name.substr(first + 1, second - first - 1)) ||
        !isDigits(name.substr(second + 1))) {
        return std::nullopt;
    }
    return std::stoll(std::string(name.substr(0, first)));
}

struct RecoveryPath {
    std::string base;  // the folder holding the recovery folder, ending in a separator
    std::string timeFolder;
    std::string name;
};

// A path replace() gave for a file it kept in a recovery folder, taken apart.
std::optional<RecoveryPath> splitRecoveryPath(const std::string& keptAt) {
    const std::string marker = '\\' + std::string(kRecoveryFolderName) + '\\';
    const std::size_t at = keptAt.rfind(marker);
    if (at == std::string::npos || !isAbsolutePath(keptAt)) {
        return std::nullopt;
    }
    const std::string rest = keptAt.substr(at + marker.size());
    const std::size_t separator = rest.find('\\');
    if (separator == std::string::npos) {
        return std::nullopt;
    }
    RecoveryPath path{keptAt.substr(0, at + 1), rest.substr(0, separator),
                      rest.substr(separator + 1)};
    if (!timeOfFolder(path.timeFolder) || !isValidName(path.name) ||
        path.base.find("\\..\\") != std::string::npos ||
        path.base.find("\\.\\") != std::string::npos || path.base.find('/') != std::string::npos) {
        return std::nullopt;
    }
    return path;
}

// One class serves both roles, which share its case folding; each factory makes its own.
class WinFileSystem final : public FileSystem, public FileServices {
public:
    OpenResult openFolder(const std::string& path) override { return holdFolder(path); }

    OpenResult openFolder(const Folder& parent, std::string_view name) override {
        if (!isValidName(name)) {
            return OpenResult{{}, OpenOutcome::Failed, winCode(ERROR_INVALID_NAME)};
        }
        return holdFolder(parent.path() + std::string(name));
    }

    OpenResult makeFolder(const Folder& parent, std::string_view name) override {
        if (!isValidName(name) || !isOrdinaryName(name)) {
            return OpenResult{{}, OpenOutcome::Failed, winCode(ERROR_INVALID_NAME)};
        }
        const std::string path = parent.path() + std::string(name);
        OpenResult held = holdFolder(path);
        if (held.outcome != OpenOutcome::Missing) {
            return held;
        }
        // Another program may make it meanwhile; what counts is a folder being there.
        if (CreateDirectoryW(fileCallPath(path).c_str(), nullptr) == 0 &&
            GetLastError() != ERROR_ALREADY_EXISTS) {
            return OpenResult{{}, OpenOutcome::Failed, winCode(GetLastError())};
        }
        return holdFolder(path);
    }

    // Windows finds a name whatever its case by itself: no search is ever made.
    OpenResult makeListedMissingFolder(const Folder& parent, std::string_view name) override {
        return makeFolder(parent, name);
    }

    std::error_code list(const Folder& folder, std::vector<Entry>& entries) override {
        return listPath(folder.path(), entries);
    }

    bool fileExists(const Folder& folder, std::string_view name) override {
        if (!isValidName(name)) {
            return false;
        }
        const DWORD attributes = attributesOf(folder.path() + std::string(name));
        constexpr DWORD kNotAPlainFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN |
                                         FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_REPARSE_POINT;
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & kNotAPlainFile) == 0;
    }

    bool entryExists(const Folder& folder, std::string_view name) override {
        return isValidName(name) && entryExists(folder.path() + std::string(name));
    }

    std::optional<FileInfo> fileInfo(const Folder& folder, std::string_view name) override {
        if (!isValidName(name)) {
            return std::nullopt;
        }
        // Attributes only: no access that another program's sharing could refuse.
        BY_HANDLE_FILE_INFORMATION info;
        Handle entry =
            openEntry(folder.path() + std::string(name), FILE_READ_ATTRIBUTES, kShareAll, info);
        if (!entry.valid() || !isRegularInfo(info)) {
            return std::nullopt;
        }
        return infoOf(info);
    }

    CheckedMove moveChecked(const Folder& from, std::string_view name, const MoveCheck& check,
                            const Folder& to, std::string_view newName) override {
        CheckedMove result;
        if (!isValidName(name) || !isValidName(newName)) {
            result.error = winCode(ERROR_INVALID_NAME);
            return result;
        }
        // The source is opened as itself and checked to be the listed regular file; the move
        // then renames that very handle, so nothing else can take its place in between. A
        // file open elsewhere without delete sharing fails here and stays.
        BY_HANDLE_FILE_INFORMATION info;
        Handle source = openEntry(from.path() + std::string(name), DELETE | FILE_READ_ATTRIBUTES,
                                  kShareAll, info);
        if (!source.valid()) {
            const DWORD error = GetLastError();
            result.sourceMissing = error == ERROR_FILE_NOT_FOUND;
            result.error = winCode(error);
            return result;
        }
        if (!isRegularInfo(info)) {
            result.result = MoveResult::SourceChanged;
            return result;
        }
        result.file = infoOf(info);
        if (check.expected ? result.file != *check.expected
                           : check.id != 0 && fileIndexOf(info) != check.id) {
            result.result = MoveResult::SourceChanged;
            return result;
        }
        const DWORD error = renameByHandle(source.get(), to, newName, false);
        if (error == ERROR_SUCCESS) {
            result.result = MoveResult::Moved;
        } else if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
            result.result = MoveResult::DestinationTaken;
        } else {
            result.error = winCode(error);
        }
        return result;
    }

    ReplaceResult replaceChecked(const Folder& from, std::string_view name, std::uint64_t id,
                                 const Folder& to, std::string_view waitingName,
                                 const ReplaceCheck& check) override {
        ReplaceResult result;
        if (!isValidName(name) || !isValidName(waitingName)) {
            result.error = winCode(ERROR_INVALID_NAME);
            return result;
        }
        BY_HANDLE_FILE_INFORMATION incoming;
        Handle source = openEntry(from.path() + std::string(name), DELETE | FILE_READ_ATTRIBUTES,
                                  kShareAll, incoming);
        if (!source.valid() || !isRegularInfo(incoming) ||
            (id != 0 && fileIndexOf(incoming) != id)) {
            result.outcome = ReplaceOutcome::SourceChanged;
            return result;
        }
        const std::string waitingPath = to.path() + std::string(waitingName);
        // Opened for deletion, so that a file another program holds open without delete
        // sharing (which no rename could replace) fails here, before anything is made.
        BY_HANDLE_FILE_INFORMATION old;
        Handle waiting = openEntry(waitingPath, DELETE | FILE_READ_ATTRIBUTES, kShareAll, old);
        if (!waiting.valid()) {
            const DWORD error = GetLastError();
            result.outcome =
                isNotFound(error) ? ReplaceOutcome::WaitingGone : ReplaceOutcome::Failed;
            result.error = winCode(error);
            return result;
        }
        if (!isRegularInfo(old)) {
            result.outcome = ReplaceOutcome::WaitingGone;
            return result;
        }
        if (check.waiting && infoOf(old) != *check.waiting) {
            result.outcome = ReplaceOutcome::WaitingChanged;
            return result;
        }
        // Between two names of one file the system would drop one name, which is no move.
        if (sameFileInfo(incoming, old)) {
            result.outcome = ReplaceOutcome::SameFile;
            return result;
        }
        // A second name for the waiting file in the recovery folder keeps it while the
        // incoming file takes its place in one atomic rename. Nothing takes a file back out
        // of the Recycle Bin, so the recovery folder is where an undo finds it. Without that
        // second name nothing is replaced.
        const Folder& root = check.recoveryIn != nullptr ? *check.recoveryIn : to;
        const std::string timeFolder = recoveryTimeFolder(root);
        if (timeFolder.empty()) {
            result.error = winCode(GetLastError());
            return result;
        }
        const std::string kept = timeFolder + std::string(waitingName);
        if (CreateHardLinkW(fileCallPath(kept).c_str(), fileCallPath(waitingPath).c_str(),
                            nullptr) == 0) {
            result.error = winCode(GetLastError());
            RemoveDirectoryW(fileCallPath(timeFolder).c_str());
            return result;
        }
        waiting.close();
        DWORD error = renameByHandle(source.get(), to, waitingName, true);
        if (error == ERROR_ACCESS_DENIED && (old.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
            // A read-only file is replaced as the user asked: its copy in the recovery
            // folder keeps the attribute.
            SetFileAttributesW(fileCallPath(waitingPath).c_str(),
                               old.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
            error = renameByHandle(source.get(), to, waitingName, true);
            if (error != ERROR_SUCCESS) {
                SetFileAttributesW(fileCallPath(waitingPath).c_str(), old.dwFileAttributes);
            } else {
                SetFileAttributesW(fileCallPath(kept).c_str(), old.dwFileAttributes);
            }
        }
        if (error != ERROR_SUCCESS) {
            removeKeptName(kept, old.dwFileAttributes, waitingPath);
            RemoveDirectoryW(fileCallPath(timeFolder).c_str());
            result.error = winCode(error);
            return result;
        }
        result.outcome = ReplaceOutcome::Replaced;
        result.incoming = infoOf(incoming);
        result.keptAt = kept;
        cleanRecovery(root, timeFolder, check);
        return result;
    }

    RemoveResult removeFolder(const Folder& parent, std::string_view name) override {
        if (!isValidName(name)) {
            return RemoveResult{RemoveOutcome::Failed, winCode(ERROR_INVALID_NAME)};
        }
        const std::string path = parent.path() + std::string(name);
        // A junction, a link or a file of that name is left alone: removing a junction would
        // act on the link, and it is no stray folder of the drop folder.
        const DWORD attributes = attributesOf(path);
        if (attributes != INVALID_FILE_ATTRIBUTES &&
            ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
             (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)) {
            return RemoveResult{RemoveOutcome::Busy, winCode(ERROR_DIRECTORY)};
        }
        if (RemoveDirectoryW(fileCallPath(path).c_str()) != 0) {
            return RemoveResult{RemoveOutcome::Removed, {}};
        }
        const DWORD error = GetLastError();
        switch (error) {
            case ERROR_DIR_NOT_EMPTY:
                return RemoveResult{RemoveOutcome::NotEmpty, winCode(error)};
            case ERROR_ACCESS_DENIED:
            case ERROR_SHARING_VIOLATION:
            case ERROR_FILE_NOT_FOUND:
            case ERROR_PATH_NOT_FOUND:
            case ERROR_DIRECTORY:
                return RemoveResult{RemoveOutcome::Busy, winCode(error)};
            default:
                return RemoveResult{RemoveOutcome::Failed, winCode(error)};
        }
    }

    RestoreResult restoreFromTrash(const std::string& keptAt, const Folder& to,
                                   std::string_view name) override {
        const std::optional<RecoveryPath> path = splitRecoveryPath(keptAt);
        // Only the recovery folder of the folder itself or of one above it: a record pointing
        // anywhere else brings nothing in.
        if (!isValidName(name) || !path || path->name != name ||
            !to.path().starts_with(path->base)) {
            return RestoreResult{RestoreOutcome::Refused, winCode(ERROR_NOT_SUPPORTED), {}};
        }
        // The recovery folder and its time folder must be real folders, not junctions.
        for (const std::string& level :
             {path->base + std::string(kRecoveryFolderName),
              path->base + std::string(kRecoveryFolderName) + '\\' + path->timeFolder}) {
            const DWORD attributes = attributesOf(level);
            if (attributes == INVALID_FILE_ATTRIBUTES) {
                const DWORD error = GetLastError();
                return RestoreResult{
                    isNotFound(error) ? RestoreOutcome::Missing : RestoreOutcome::Failed,
                    winCode(error),
                    {}};
            }
            if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
                (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
                return RestoreResult{RestoreOutcome::Refused, winCode(ERROR_DIRECTORY), {}};
            }
        }
        BY_HANDLE_FILE_INFORMATION info;
        Handle file = openEntry(keptAt, DELETE | FILE_READ_ATTRIBUTES, kShareAll, info);
        if (!file.valid()) {
            const DWORD error = GetLastError();
            return RestoreResult{
                isNotFound(error) ? RestoreOutcome::Missing : RestoreOutcome::Failed,
                winCode(error),
                {}};
        }
        if (!isRegularInfo(info)) {
            return RestoreResult{RestoreOutcome::Refused, winCode(ERROR_DIRECTORY), {}};
        }
        const DWORD error = renameByHandle(file.get(), to, name, false);
        if (error != ERROR_SUCCESS) {
            const bool taken = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
            return RestoreResult{
                taken ? RestoreOutcome::PlaceTaken : RestoreOutcome::Failed, winCode(error), {}};
        }
        file.close();
        // The emptied time folder goes; one still holding something stays, harmlessly.
        RemoveDirectoryW(
            fileCallPath(path->base + std::string(kRecoveryFolderName) + '\\' + path->timeFolder)
                .c_str());
        return RestoreResult{RestoreOutcome::Restored, {}, infoOf(info)};
    }

    // A file that another program holds open cannot be moved on Windows: its move fails
    // with a sharing violation and the file stays, so no test of ours is needed.
    bool inUse(const Folder&, std::string_view, std::uint64_t) override { return false; }
    void passStarted() override {}  // Windows itself refuses to move an open file

    std::error_code listFolder(const std::string& folder, std::vector<Entry>& entries) override {
        return listPath(folder, entries);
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

    std::error_code createFolder(const std::string& path) override {
        if (!isOrdinaryName(lastLevel(path))) {
            return failure(ERROR_INVALID_NAME);
        }
        if (CreateDirectoryW(fileCallPath(path).c_str(), nullptr) == 0) {
            return lastFailure();
        }
        return {};
    }

    std::error_code readFile(const std::string& path, std::string& bytes) override {
        return readStart(path, std::numeric_limits<std::size_t>::max(), bytes);
    }

    bool isReadOnly(const std::string& path) override {
        const DWORD attributes = attributesOf(path);
        return attributes != INVALID_FILE_ATTRIBUTES &&
               (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
               (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    }

    std::error_code createEmptyFile(const std::string& path) override {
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

    std::error_code writeFileAtomic(const std::string& path, const std::string& bytes) override {
        const std::wstring target = fileCallPath(path);
        const std::wstring temporary = temporaryBeside(target);
        Handle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid()) {
            return lastFailure();
        }
        std::error_code status = writeAll(file.get(), bytes);
        if (!status && FlushFileBuffers(file.get()) == 0) {
            status = lastFailure();
        }
        if (!file.close() && !status) {
            status = lastFailure();
        }
        if (!status && MoveFileExW(temporary.c_str(), target.c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
            status = lastFailure();
        }
        if (status) {
            // The old file is untouched; the half-written copy must not be left beside it.
            DeleteFileW(temporary.c_str());
        }
        return status;
    }

    std::error_code readFileStart(const std::string& path, std::size_t limit,
                                  std::string& bytes) override {
        return readStart(path, limit, bytes);
    }

    std::error_code readFileEnd(const std::string& path, std::size_t limit, std::string& bytes,
                                std::uint64_t& before) override {
        Handle file;
        std::uint64_t size = 0;
        if (const std::error_code error = openForReading(path, file, size)) {
            return error;
        }
        const std::uint64_t total = size;
        const std::uint64_t wanted = std::min<std::uint64_t>(total, limit);
        LARGE_INTEGER start;
        start.QuadPart = static_cast<LONGLONG>(total - wanted);
        if (SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN) == 0) {
            return lastFailure();
        }
        std::string content;
        content.resize(static_cast<std::size_t>(wanted));
        std::size_t got = 0;
        while (got < content.size()) {
            const DWORD chunk = static_cast<DWORD>(
                std::min<std::size_t>(content.size() - got, std::size_t{1} << 30));
            DWORD read = 0;
            if (ReadFile(file.get(), content.data() + got, chunk, &read, nullptr) == 0) {
                return lastFailure();
            }
            if (read == 0) {
                break;  // cut shorter meanwhile
            }
            got += read;
        }
        content.resize(got);
        bytes = std::move(content);
        before = total - wanted;
        return {};
    }

    std::error_code removeFile(const std::string& path) override {
        // DeleteFileW refuses a folder and removes a link itself, not its target.
        if (DeleteFileW(fileCallPath(path).c_str()) == 0) {
            return lastFailure();
        }
        return {};
    }

private:
    // A listing of `folder` by its path.
    static std::error_code listPath(const std::string& folder, std::vector<Entry>& entries) {
        std::wstring pattern = fileCallPath(folder);
        if (!pattern.empty() && pattern.back() != L'\\') {
            pattern.push_back(L'\\');
        }
        pattern.push_back(L'*');

        WIN32_FIND_DATAW data;
        const win::UniqueFind find(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data,
                                                    FindExSearchNameMatch, nullptr,
                                                    FIND_FIRST_EX_LARGE_FETCH));
        if (!find) {
            const DWORD error = GetLastError();
            // A drive's empty root has no "." entry, so "nothing found" can be an empty folder.
            if (error == ERROR_FILE_NOT_FOUND && isFolderPath(folder)) {
                return {};
            }
            return failure(error);
        }
        const std::size_t start = entries.size();
        do {
            if (!isDotEntry(data.cFileName)) {
                entries.push_back(entryFrom(data));
            }
        } while (FindNextFileW(find.get(), &data) != 0);
        if (const DWORD error = GetLastError(); error != ERROR_NO_MORE_FILES) {
            entries.resize(start);
            return failure(error);
        }
        return {};
    }

    static bool isFolderPath(const std::string& path) {
        const DWORD attributes = attributesOf(path);
        return attributes != INVALID_FILE_ATTRIBUTES &&
               (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }

    // Opens the file at `path` for reading, sharing it with every other opener, and tells
    // its size.
    static std::error_code openForReading(const std::string& path, Handle& file,
                                          std::uint64_t& size) {
        file = Handle(CreateFileW(fileCallPath(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid()) {
            return lastFailure();
        }
        LARGE_INTEGER bytes;
        if (GetFileSizeEx(file.get(), &bytes) == 0) {
            return lastFailure();
        }
        size = static_cast<std::uint64_t>(std::max<LONGLONG>(bytes.QuadPart, 0));
        return {};
    }

    // Reads at most `limit` bytes.
    static std::error_code readStart(const std::string& path, std::size_t limit,
                                     std::string& bytes) {
        Handle file;
        std::uint64_t size = 0;
        if (const std::error_code error = openForReading(path, file, size)) {
            return error;
        }
        std::string content;
        constexpr std::uint64_t kReserveLimit = 16 << 20;
        if (size <= kReserveLimit) {
            content.reserve(std::min(static_cast<std::size_t>(size), limit));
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

    // A fresh time folder in the recovery folder of `root` (made hidden where missing),
    // ending in a separator; empty when none can be made, with the error in GetLastError.
    static std::string recoveryTimeFolder(const Folder& root) {
        static std::atomic<unsigned> counter{0};
        const std::string recovery = root.path() + std::string(kRecoveryFolderName);
        if (CreateDirectoryW(fileCallPath(recovery).c_str(), nullptr) != 0) {
            SetFileAttributesW(fileCallPath(recovery).c_str(), FILE_ATTRIBUTE_HIDDEN);
        } else if (GetLastError() != ERROR_ALREADY_EXISTS) {
            return {};
        }
        const DWORD attributes = attributesOf(recovery);
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
            (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            SetLastError(ERROR_DIRECTORY);
            return {};
        }
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string folder = recovery + '\\' + std::to_string(std::time(nullptr)) + "-" +
                                       std::to_string(GetCurrentProcessId()) + "-" +
                                       std::to_string(counter++);
            if (CreateDirectoryW(fileCallPath(folder).c_str(), nullptr) != 0) {
                return folder + '\\';
            }
            if (GetLastError() != ERROR_ALREADY_EXISTS) {
                return {};
            }
        }
        return {};
    }

    // Removes the second name `kept` of the file at `waitingPath` after a failed replace; a
    // read-only file's name is removed with the attribute cleared for the moment.
    static void removeKeptName(const std::string& kept, DWORD attributes,
                               const std::string& waitingPath) {
        if (DeleteFileW(fileCallPath(kept).c_str()) != 0 ||
            (attributes & FILE_ATTRIBUTE_READONLY) == 0) {
            return;
        }
        SetFileAttributesW(fileCallPath(kept).c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
        DeleteFileW(fileCallPath(kept).c_str());
        SetFileAttributesW(fileCallPath(waitingPath).c_str(), attributes);
    }

    // Removes what the recovery folder of `root` keeps beyond `check`'s limits, except the
    // time folder `newest` (ending in a separator).
    static void cleanRecovery(const Folder& root, const std::string& newest,
                              const ReplaceCheck& check) {
        const std::string recovery = root.path() + std::string(kRecoveryFolderName) + '\\';
        std::vector<Entry> entries;
        listPath(recovery, entries);
        struct Kept {
            std::string name;
            std::int64_t time;
            std::uint64_t bytes;
        };
        std::vector<Kept> kept;
        const auto now = static_cast<std::int64_t>(std::time(nullptr));
        for (const Entry& entry : entries) {
            const std::optional<std::int64_t> time = timeOfFolder(entry.name);
            if (entry.kind != EntryKind::Folder || !time ||
                recovery + entry.name + '\\' == newest) {
                continue;
            }
            if (now - *time > check.keepSeconds) {
                removeKept(recovery + entry.name + '\\');
                continue;
            }
            Kept folder{entry.name, *time, 0};
            std::vector<Entry> files;
            listPath(recovery + entry.name + '\\', files);
            for (const Entry& file : files) {
                WIN32_FILE_ATTRIBUTE_DATA data{};
                if (GetFileAttributesExW(
                        fileCallPath(recovery + entry.name + '\\' + file.name).c_str(),
                        GetFileExInfoStandard, &data) != 0) {
                    folder.bytes +=
                        (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
                }
            }
            kept.push_back(std::move(folder));
        }
        std::sort(kept.begin(), kept.end(),
                  [](const Kept& a, const Kept& b) { return a.time < b.time; });
        std::uint64_t total = 0;
        for (const Kept& folder : kept) {
            total += folder.bytes;
        }
        for (const Kept& folder : kept) {
            if (total <= check.keepBytes) {
                break;
            }
            removeKept(recovery + folder.name + '\\');
            total -= folder.bytes;
        }
    }

    // Removes the time folder `folder` (ending in a separator) with its files.
    static void removeKept(const std::string& folder) {
        std::vector<Entry> files;
        listPath(folder, files);
        for (const Entry& file : files) {
            if (file.kind == EntryKind::Folder) {
                continue;  // none of ours: it keeps the folder
            }
            const std::wstring path = fileCallPath(folder + file.name);
            // Kept read-only files go too: they were the user's to replace.
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(path.c_str());
        }
        RemoveDirectoryW(fileCallPath(folder).c_str());
    }

    // Beside the target, so that the final move stays on one volume.
    static std::wstring temporaryBeside(const std::wstring& target) {
        static std::atomic<unsigned> counter{0};
        const std::size_t nameStart = target.rfind(L'\\') + 1;
        const std::string name = narrow(std::wstring_view(target).substr(nameStart));
        return target.substr(0, nameStart) +
               win::widen(writeTemporaryName(name, GetCurrentProcessId(), counter++));
    }

    static std::error_code writeAll(HANDLE file, const std::string& bytes) {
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

std::unique_ptr<FileServices> makeNativeFileServices() { return std::make_unique<WinFileSystem>(); }

std::size_t rootLength(const std::string& path) {
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (path.size() >= 3 && isLetter(path[0]) && path[1] == ':' && isSeparator(path[2])) {
        return 3;
    }
    if (!isAbsolutePath(path)) {
        return 0;
    }
    // "\\server\share" and the separator after it.
    const std::size_t serverEnd = path.find_first_of("\\/", 2);
    const std::size_t shareEnd = path.find_first_of("\\/", serverEnd + 1);
    return shareEnd == std::string::npos ? path.size() : shareEnd + 1;
}

bool isValidName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 32 ||
            std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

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
