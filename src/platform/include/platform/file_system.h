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

// True where the file system takes two file names that differ only in letter case for one
// name (Windows, as upperCase folds them); false where they name two files (POSIX).
#ifdef _WIN32
inline constexpr bool kFileNamesIgnoreCase = true;
#else
inline constexpr bool kFileNamesIgnoreCase = false;
#endif

// A failure as the reports above this layer keep it (the settings' outcome, the journal's,
// an append's): success (code 0) or the system's own error number and its description in
// UTF-8.
struct Status {
    int code = 0;
    std::string message;

    bool ok() const { return code == 0; }
    // The failure as an error code of the system's category.
    std::error_code error() const;
    // The report of `error` (of systemErrorCategory); success when there is none.
    static Status of(std::error_code error) {
        return error ? Status{error.value(), error.message()} : Status{};
    }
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

// What a look at one regular file tells: with its volume and its identity on that volume,
// enough to tell whether a file at some name is still the very file seen before, unchanged
// (a rename keeps all four).
struct FileInfo {
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // last modification, in seconds since 1970-01-01 UTC
    std::uint64_t volume = 0;   // POSIX: the device; Windows: the volume serial number
    std::uint64_t id = 0;       // POSIX: the inode; Windows: the file index

    friend bool operator==(const FileInfo&, const FileInfo&) = default;
};

// A folder held open (a descriptor on POSIX, a handle on Windows). Every operation on a
// name inside it acts on this very folder, whatever happens to the path it was reached
// by: a level renamed or swapped for a link later is never followed. Move-only; closes
// what it holds when it goes. Made only by a FileSystem.
class Folder {
public:
    Folder() = default;
    // For FileSystem implementations: takes ownership of `native`, an open folder whose
    // full path (ending in one separator) is `path` and whose identity is `volume`, `id`.
    Folder(std::intptr_t native, std::string path, std::uint64_t volume, std::uint64_t id)
        : m_native(native), m_path(std::move(path)), m_volume(volume), m_id(id) {}
    ~Folder() { close(); }
    Folder(Folder&& other) noexcept { *this = std::move(other); }
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    bool isOpen() const { return m_native != kClosed; }
    // The full path it was opened by, ending in one separator: for reports, and the base of
    // whole-path calls where the system has no call relative to an open folder.
    const std::string& path() const { return m_path; }
    // True when both hold the same folder on disk.
    bool sameAs(const Folder& other) const {
        return isOpen() && other.isOpen() && m_volume == other.m_volume && m_id == other.m_id;
    }
    std::intptr_t native() const { return m_native; }

private:
    static constexpr std::intptr_t kClosed = -1;
    void close();

    std::intptr_t m_native = kClosed;
    std::string m_path;
    std::uint64_t m_volume = 0;
    std::uint64_t m_id = 0;
};

inline Folder& Folder::operator=(Folder&& other) noexcept {
    if (this != &other) {
        close();
        m_native = other.m_native;
        other.m_native = kClosed;
        m_path = std::move(other.m_path);
        m_volume = other.m_volume;
        m_id = other.m_id;
    }
    return *this;
}

enum class OpenOutcome : std::uint8_t {
    Opened,      // the folder is held
    Missing,     // nothing has that name, in any case
    NotAFolder,  // a file, a link or a reparse point has the name: never followed
    Failed,      // any other failure; the error tells
};

struct OpenResult {
    Folder folder;  // open when the outcome is Opened
    OpenOutcome outcome = OpenOutcome::Failed;
    std::error_code error;
};

enum class MoveResult : std::uint8_t {
    Moved,             // the file is at the destination now
    DestinationTaken,  // something already has the destination's name; nothing changed
    SourceChanged,     // the source is no longer the listed regular file; nothing changed
    Failed,            // any other failure; nothing changed
};

// Which file a checked move may move.
struct MoveCheck {
    std::uint64_t id = 0;  // its identity (inode, file index); 0: any regular file
    // When set, the file must be exactly this one: the same volume, identity, size and
    // modification time (`id` above is then not looked at).
    std::optional<FileInfo> expected;
};

// What a checked move did.
struct CheckedMove {
    MoveResult result = MoveResult::Failed;
    // The file as the look right before the move saw it (a rename keeps it unchanged):
    // Moved: the file that moved; SourceChanged: the entry found instead when it is a
    // regular file (all zero otherwise).
    FileInfo file;
    bool sourceMissing = false;  // Failed because nothing has the source's name
    std::error_code error;       // Failed: why, when the system told
};

enum class RemoveOutcome : std::uint8_t {
    Removed,
    NotEmpty,  // it still holds entries
    Busy,      // in use, not ours to remove, gone, or no longer a folder: left for later
    Failed,    // any other failure; the error tells
};

struct RemoveResult {
    RemoveOutcome outcome = RemoveOutcome::Failed;
    std::error_code error;
};

// The files and folders the core works on (the trash and the files other programs hold open
// are FileServices). Paths are UTF-8 text with the native separator; a folder path ends in
// exactly one separator. No call throws.
//
// Inside the drop folder everything goes through held folders and names: a name is one
// level (no separator) and is never followed when it is a link. Folder names are found
// whatever their letter case on file systems that tell case apart (a lookup of "MISC"
// finds "Misc"); file names keep the file system's own rule. A name holding a character
// the file system cannot take in a name (see isValidName) fails as an invalid argument.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Holds the folder at `path` (absolute). Levels above it may be links; the folder itself
    // may not (NotAFolder).
    virtual OpenResult openFolder(const std::string& path) = 0;

    // Holds the sub-folder `name` of `parent`; never a link (NotAFolder).
    virtual OpenResult openFolder(const Folder& parent, std::string_view name) = 0;

    // Holds the sub-folder `name` of `parent`, creating it when no folder has the name in any
    // case. NotAFolder when a file or a link has the name (nothing is created then).
    virtual OpenResult makeFolder(const Folder& parent, std::string_view name) = 0;

    // makeFolder for a caller whose own listing of `parent`, made since it last changed,
    // found no folder of that name in any case: the folder is made as `name` spells it and
    // no search by case is made, so `parent` is not listed a second time. A folder of
    // exactly that name made meanwhile is held; NotAFolder when a file or a link has it.
    virtual OpenResult makeListedMissingFolder(const Folder& parent, std::string_view name) = 0;

    // Appends the entries of `folder` to `entries` in the file system's order, without "."
    // and "..". On failure appends nothing and returns the error.
    virtual std::error_code list(const Folder& folder, std::vector<Entry>& entries) = 0;

    // True when a regular file that is neither hidden nor system has the name.
    virtual bool fileExists(const Folder& folder, std::string_view name) = 0;

    // True when anything at all (file, folder, link, ...) has the name. Windows: also when
    // an entry of that name cannot be looked at (in use, no rights), so it is never reused.
    virtual bool entryExists(const Folder& folder, std::string_view name) = 0;

    // The size and modification time of the regular file `name` (not followed when a link);
    // nothing when no regular file has the name.
    virtual std::optional<FileInfo> fileInfo(const Folder& folder, std::string_view name) = 0;

    // Moves the regular file `name` of `from` that passes `check` to `newName` in `to`, never
    // replacing an entry there: the check and the move are one step. Nothing is copied across
    // volumes, and nothing but that file is ever moved. Tells what it moved: the look that
    // checks the source is the one its FileInfo comes from, so a moved file costs no second
    // look. POSIX: the look and the rename are two calls; an entry swapped in
    // between moves by its name, inside the held folders, and is never followed.
    virtual CheckedMove moveChecked(const Folder& from, std::string_view name,
                                    const MoveCheck& check, const Folder& to,
                                    std::string_view newName) = 0;

    // Removes the empty sub-folder `name` of `parent`. A link of that name is left alone
    // (Busy).
    virtual RemoveResult removeFolder(const Folder& parent, std::string_view name) = 0;

    // Whole-path calls, for the levels above the drop folder and the settings file. Paths
    // are taken exactly as given. A call that can fail returns no error on success and the
    // system's own error (of systemErrorCategory) otherwise.

    // Appends the entries of `folder` (a folder path) to `entries` in the file system's
    // order, without "." and "..". On failure (the folder is missing or cannot be read)
    // appends nothing and returns the error.
    virtual std::error_code listFolder(const std::string& folder, std::vector<Entry>& entries) = 0;

    // True when a regular file that is neither hidden nor system is at `path`.
    virtual bool fileExists(const std::string& path) = 0;

    // True when anything at all (file, folder, link, ...) has the name at `path`.
    virtual bool entryExists(const std::string& path) = 0;

    // True when `path` is a folder (not a link to one).
    virtual bool folderExists(const std::string& path) = 0;

    // Creates one folder whose parent exists.
    virtual std::error_code createFolder(const std::string& path) = 0;

    // Reads the whole file into `bytes`.
    virtual std::error_code readFile(const std::string& path, std::string& bytes) = 0;

    // True when `path` is a regular file marked read-only: POSIX, no write bit in its mode
    // (which a user with the rights to replace it anyway means as "keep"); Windows, the
    // read-only attribute. False when it is missing, not a file, or cannot be looked at.
    virtual bool isReadOnly(const std::string& path) = 0;

    // Creates an empty file at `path`; fails with the system's "exists" error, touching
    // nothing, when an entry of that name exists.
    virtual std::error_code createEmptyFile(const std::string& path) = 0;

    // Replaces the file at `path` with `bytes` atomically: the bytes go to a temporary
    // file beside it, are flushed to disk, and the temporary file is renamed over the old
    // one. On failure the old file is left whole and the temporary file is removed.
    virtual std::error_code writeFileAtomic(const std::string& path, const std::string& bytes) = 0;

    // Reads the file at `path` as readFile does, but at most its first `limit` bytes, so
    // an outsized file costs no more memory than the caller allows. A caller that asks
    // for one byte more than it accepts learns that the file is longer.
    virtual std::error_code readFileStart(const std::string& path, std::size_t limit,
                                          std::string& bytes) = 0;

    // Reads at most the last `limit` bytes of the file at `path` into `bytes`, whatever the
    // file's size, and sets `before` to the number of bytes ahead of them left unread (0 when
    // the whole file was read). A file that grows meanwhile gives its end as it was at the look.
    virtual std::error_code readFileEnd(const std::string& path, std::size_t limit,
                                        std::string& bytes, std::uint64_t& before) = 0;

    // Removes the file or link at `path`; never a folder, never what a link points to.
    // Fails with the system's error, removing nothing, when the entry is missing, is a
    // folder or may not be removed.
    virtual std::error_code removeFile(const std::string& path) = 0;
};

// The file system of the platform the program runs on.
std::unique_ptr<FileSystem> makeNativeFileSystem();

// True when `path` is an absolute native path (POSIX: starts with "/"; Windows: a drive
// and a separator, such as "C:\", or a network path "\\server\share").
bool isAbsolutePath(const std::string& path);

// The length of the root of the absolute path `path`, which is never created nor removed:
// POSIX "/" (1); Windows "C:\" (3) or "\\server\share\" (with its separator). 0 when
// `path` is not absolute.
std::size_t rootLength(const std::string& path);

// True when `name` is the name writeFileAtomic gives its temporary file beside a file named
// `fileName`: "." + fileName + ".tmp-" + process number + "-" + counter, both in decimal
// digits. One is left behind only when the program ended in the middle of a write.
bool isWriteTemporaryOf(std::string_view name, std::string_view fileName);

// True when `name` can be the name of an entry: not empty, not "." or "..", no separator
// and no character the file system refuses in a name (POSIX: NUL; Windows: also control
// characters and < > : " / \ | ? *).
bool isValidName(std::string_view name);

}  // namespace sortwick::platform
