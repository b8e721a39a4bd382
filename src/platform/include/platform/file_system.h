#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace sortwick::platform {

// The separator of native paths; a folder path ends in exactly one of these.
#ifdef _WIN32
inline constexpr char kSeparator = '\\';
#else
inline constexpr char kSeparator = '/';
#endif

// The error number of a folder removal that fails because the folder still holds
// entries, may not be removed, or is already gone. Such failures stay quiet.
inline constexpr int kErrorPathAccess = 75;

// The outcome of a file-system call: success (code 0) or the system's own error
// number and its description in UTF-8.
struct Status {
    int code = 0;
    std::string message;

    bool ok() const { return code == 0; }
    // The failure as an error code of the system's category.
    std::error_code error() const;
};

// The category of the system's own error numbers (errno on POSIX, Win32 error codes on
// Windows), whose messages are the system's descriptions in UTF-8.
const std::error_category& systemErrorCategory();

inline std::error_code Status::error() const { return {code, systemErrorCategory()}; }

enum class EntryKind : std::uint8_t {
    File,    // a regular file
    Folder,  // a directory
    System,  // anything else: symbolic links, reparse points, devices, sockets, FIFOs
};

// One entry of a folder listing.
struct Entry {
    std::string name;  // the name alone, without its folder
    EntryKind kind = EntryKind::File;
    bool hidden = false;   // POSIX: the name begins with "."; Windows: the hidden attribute
    bool system = false;   // Windows: the system attribute; always false on POSIX
    std::uint64_t id = 0;  // the file's identity on its volume (inode), 0 when unknown
};

// What a look at one regular file tells.
struct FileInfo {
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // last modification, in seconds since 1970-01-01 UTC
};

enum class MoveResult : std::uint8_t {
    Moved,             // the file is at the destination now
    DestinationTaken,  // something already has the destination's name; nothing changed
    Failed,            // any other failure; nothing changed
};

// The file-system operations the core needs. Paths are UTF-8 text with the native
// separator; a folder path ends in exactly one separator. No call throws.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Every folder level below `root` (a folder path) is found whatever its letter case,
    // on file systems that tell case apart: an operation on ".../MISC/a.txt" reaches an
    // existing ".../Misc/a.txt". File names keep the file system's own rule. An empty
    // root turns this off. A no-op where the file system ignores case itself.
    virtual void setCaseFoldRoot(const std::string& root) = 0;

    // `folder` (a folder path) with every existing level below the case-fold root
    // spelled as it is on disk, where the file system tells case apart; `folder`
    // unchanged where it ignores case itself. Levels that do not exist are kept as given.
    virtual std::string resolveFolder(const std::string& folder) = 0;

    // Appends the entries of `folder` to `entries` in the file system's order, without
    // "." and "..". Returns false, appending nothing, when the folder is missing or cannot
    // be read.
    virtual bool listFolder(const std::string& folder, std::vector<Entry>& entries) = 0;

    // True when a regular file that is neither hidden nor system is at `path`.
    virtual bool fileExists(const std::string& path) = 0;

    // True when anything at all (file, folder, link, ...) has the name at `path`. A path
    // that ends in a separator names a folder level, found in any case like the others.
    virtual bool entryExists(const std::string& path) = 0;

    // True when `path` is a folder (not a link to one).
    virtual bool folderExists(const std::string& path) = 0;

    // Creates one folder whose parent exists. Below the case-fold root a folder of that
    // name in another case is this folder: the call then fails as for an existing one.
    virtual Status createFolder(const std::string& path) = 0;

    // Removes an empty folder. Code kErrorPathAccess when it still holds entries, may not
    // be removed, or is already gone; any other failure carries the system's number.
    virtual Status removeFolder(const std::string& path) = 0;

    // Moves the file at `source` to `destination` without ever replacing an entry that
    // is there: the check and the move are one step. Nothing is copied across volumes.
    virtual MoveResult moveNoReplace(const std::string& source, const std::string& destination) = 0;

    // Moves the file at `source` over the file at `destination` in one atomic step, so
    // there is no moment at which neither file is on disk. When both paths name the same
    // file (hard links, or one name), nothing changes and the call fails.
    virtual Status moveReplace(const std::string& source, const std::string& destination) = 0;

    // The size and modification time of the regular file at `path` (a link is not
    // followed); nothing when no regular file is there or it cannot be read.
    virtual std::optional<FileInfo> fileInfo(const std::string& path) = 0;

    // True when both paths name the same file (same volume and identity).
    virtual bool sameFile(const std::string& a, const std::string& b) = 0;

    // True when the file is in use by another program and must not be moved now. `id`
    // is the identity from its listing entry (0 when unknown). Where the system itself
    // refuses to move open files, this may always answer false. POSIX: some process (of
    // this user, or any as root; this one too) holds a descriptor on it.
    virtual bool inUse(const std::string& path, std::uint64_t id) = 0;

    // Reads the whole file into `bytes`.
    virtual Status readFile(const std::string& path, std::string& bytes) = 0;

    // Creates an empty file at `path`; fails with the system's "exists" error, touching
    // nothing, when an entry of that name exists.
    virtual Status createEmptyFile(const std::string& path) = 0;

    // Replaces the file at `path` with `bytes` atomically: the bytes go to a temporary
    // file beside it, are flushed to disk, and the temporary file is renamed over the old
    // one. On failure the old file is left whole and the temporary file is removed.
    virtual Status writeFileAtomic(const std::string& path, const std::string& bytes) = 0;

    // Reads the file at `path` as readFile does, but at most its first `limit` bytes, so
    // an outsized file costs no more memory than the caller allows. A caller that asks
    // for one byte more than it accepts learns that the file is longer.
    virtual Status readFileStart(const std::string& path, std::size_t limit,
                                 std::string& bytes) = 0;

    // Removes the file or link at `path`; never a folder, never what a link points to.
    // Fails with the system's error, removing nothing, when the entry is missing, is a
    // folder or may not be removed.
    virtual Status removeFile(const std::string& path) = 0;
};

// The file system of the platform the program runs on.
std::unique_ptr<FileSystem> makeNativeFileSystem();

// True when `path` is an absolute native path (POSIX: starts with "/"; Windows: a drive
// and a separator, such as "C:\", or a network path "\\server\share").
bool isAbsolutePath(const std::string& path);

// True when `name` is the name writeFileAtomic gives its temporary file beside a file named
// `fileName`: "." + fileName + ".tmp-" + process number + "-" + counter, both in decimal
// digits. One is left behind only when the program ended in the middle of a write.
bool isWriteTemporaryOf(std::string_view name, std::string_view fileName);

}  // namespace sortwick::platform
