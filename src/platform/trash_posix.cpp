/*
 * Moves files into the user's trash by rename and takes them back to the place they came from.
 * moveToTrash finds a trash on the file's volume, writes a record that claims a free name, then
 * renames the file to that name; restoreFromTrash goes the other way and renames only after the
 * trash, the record and the target path agree. The record ties the two together: trashInfoPath
 * encodes the path stored in it and decodedTrashInfoPath reads it back. Both directions work on
 * held descriptors of files/ and info/, and neither rename replaces an existing entry.
 */
#include "trash_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "fd_posix.h"

namespace sortwick::platform::posix {

namespace {

// The most names tried for one file: "a.txt", "a(2).txt" and so on up to "a(1000).txt". When all
// are taken, moveToTrash answers NoTrash.
constexpr int kMaxNames = 1000;

// A ".trashinfo" holds a path and a date; anything longer is no record of ours to trust.
constexpr std::size_t kMaxRecordBytes = 64 * 1024;

// With these flags a link or a non-folder in the last part of the path makes the open fail, which
// openFailure reports as Refused.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::error_code errnoCode(int error) { return {error, systemErrorCategory()}; }

// The modification time is cut to whole seconds.
FileInfo infoOf(const struct stat& info) {
    return FileInfo{
        static_cast<std::uint64_t>(info.st_size), static_cast<std::int64_t>(info.st_mtim.tv_sec),
        static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// Reads all of the open file `fd`, at most `limit` bytes; false on a failure or a longer file.
bool readAll(int fd, std::size_t limit, std::string& text) {
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            return true;
        }
        text.append(buffer, static_cast<std::size_t>(got));
        // Tested after each block, so `text` can pass the limit by up to one buffer before reading
        // stops. A file of exactly `limit` bytes is accepted.
        if (text.size() > limit) {
            return false;
        }
    }
}

// The value of the Path key of the group "[Trash Info]", which must be the record's first
// group; nothing when the text is no such record.
std::optional<std::string_view> recordedPath(std::string_view text) {
    // Becomes true at the group header; a key or other text before it means that this is no trash
    // record. The result is a view into `text`, so the caller must keep that string unchanged
    // while using it.
    bool inGroup = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a line break is still read: `end` is npos then, and the empty rest
        // ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            // A second group ends the search, so a Path key of another group is never taken.
            if (inGroup || line != "[Trash Info]") {
                return std::nullopt;
            }
            inGroup = true;
        } else if (inGroup && line.starts_with("Path=")) {
            // 5 is the length of "Path=": "Path=/home/a%20b" gives "/home/a%20b", still encoded.
            // The first Path key wins.
            return line.substr(5);
        } else if (!inGroup) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Without an error number the result carries an empty error code: the outcome then comes from a
// check here, not from a failed system call.
RestoreResult restoreOutcome(RestoreOutcome outcome, int error = 0) {
    return RestoreResult{outcome, error == 0 ? std::error_code{} : errnoCode(error), {}};
}

// What a failed open of a trash's folder or record means for a restore.
RestoreResult openFailure(int error) {
    // ELOOP and ENOTDIR mean that a link or something other than a folder lies there, which is
    // refused and not followed. Callers that open info/ or a record turn ENOENT into Refused
    // themselves.
    switch (error) {
        case ENOENT:
            return restoreOutcome(RestoreOutcome::Missing, error);
        case ELOOP:
        case ENOTDIR:
            return restoreOutcome(RestoreOutcome::Refused, error);
        default:
            return restoreOutcome(RestoreOutcome::Failed, error);
    }
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    // write() may take only part of the bytes, so each round goes on from `done`. A return of 0
    // counts as a failure, or the loop might never end.
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// Opens the folder `path`, making it (mode 0700) when missing; never a link.
Fd openOrMake(const std::string& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // EEXIST is accepted because another process may make the folder between the open and the
    // mkdir. The second open applies the same flags, so a link put there meanwhile is still not
    // followed.
    if (!fd.valid() && errno == ENOENT && (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST)) {
        fd.reset(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return fd;
}

// Makes every missing level of the absolute folder `path` (mode 0700).
bool makeLevels(const std::string& path) {
    // Starts at 1 to skip the root's slash. "/home/u/.local" makes "/home" and "/home/u" here, and
    // the last mkdir makes the full path. EEXIST only says that something has that name; the
    // callers find out what by a later stat or open.
    for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
        const std::string level = path.substr(0, at);
        if (::mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

// The home trash, or empty when neither XDG_DATA_HOME nor HOME gives one.
std::string homeTrash() {
    const auto folder = [](const char* text) {
        std::string path = text;
        // Extra slashes are dropped because restoreFromTrash compares this path as text: "/data//"
        // gives "/data/Trash".
        while (path.size() > 1 && path.back() == '/') {
            path.pop_back();
        }
        return path;
    };
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative value is ignored as if the variable were not set, and HOME is tried next.
    if (dataHome != nullptr && dataHome[0] == '/') {
        return folder(dataHome) + "/Trash";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return folder(home) + "/.local/share/Trash";
    }
    return {};
}

// The top folder of the volume `device` on the way up from the folder of `path`.
std::string topFolder(const std::string& path, dev_t device) {
    std::string top;
    // Climbs from the file's folder while the device stays the same. For "/mnt/usb/pics/a.jpg" on
    // a volume mounted at "/mnt/usb", "/mnt/usb/pics" and "/mnt/usb" match and "/mnt" does not, so
    // the answer is "/mnt/usb". It is empty when not even the first folder matches.
    std::string level = path.substr(0, path.rfind('/'));
    while (!level.empty()) {
        struct stat info {};
        if (::stat(level.c_str(), &info) != 0 || info.st_dev != device) {
            break;
        }
        top = level;
        level.resize(level.rfind('/'));
    }
    // An empty `level` stands for the root, which the loop cannot test under that name.
    if (level.empty()) {
        struct stat root {};
        if (::stat("/", &root) == 0 && root.st_dev == device) {
            return std::string(1, '/');
        }
    }
    return top;
}

// The trash folder for files on `device`, held, with its files/ and info/ held too.
struct TrashFolders {
    std::string files;  // path of files/, ending in "/"
    Fd filesFd;
    Fd infoFd;
};

// Prefers the home trash and turns to the top of the file's volume only when home lies on another
// device or cannot be used. A rename cannot cross volumes, so the device decides.
std::optional<TrashFolders> trashFor(dev_t device, const std::string& originalPath) {
    std::string trash = homeTrash();
    struct stat info {};
    bool useHome = false;
    if (!trash.empty()) {
        // Checks the folder that holds Trash before Trash itself is made, so a file on another
        // volume leaves no empty home trash behind.
        const std::string home = trash.substr(0, trash.rfind('/'));
        useHome = makeLevels(home) && ::stat(home.c_str(), &info) == 0 && info.st_dev == device;
    }
    if (!useHome) {
        const std::string top = topFolder(originalPath, device);
        if (top.empty()) {
            return std::nullopt;
        }
        trash = top;
        // The root already ends in a slash: "/" gives "/.Trash-1000", "/mnt/usb" gives
        // "/mnt/usb/.Trash-1000".
        if (trash.back() != '/') {
            trash += '/';
        }
        trash += ".Trash-";
        trash += std::to_string(::getuid());
        // The per-user trash at the top of a volume (.Trash-$uid): a real folder of ours.
        Fd topTrash = openOrMake(trash);
        // Owner and device are read from the held descriptor, so they describe the folder that was
        // opened even if the path changes afterwards.
        if (!topTrash.valid() || ::fstat(topTrash.get(), &info) != 0 || info.st_uid != ::getuid() ||
            info.st_dev != device) {
            return std::nullopt;
        }
    } else if (!makeLevels(trash)) {
        return std::nullopt;
    }
    TrashFolders folders;
    folders.files = trash + "/files/";
    folders.filesFd = openOrMake(trash + "/files");
    folders.infoFd = openOrMake(trash + "/info");
    // The device is tested again on files/ itself, because a folder further down can be a mount
    // point of another volume.
    if (!folders.filesFd.valid() || !folders.infoFd.valid() ||
        ::fstat(folders.filesFd.get(), &info) != 0 || info.st_dev != device) {
        return std::nullopt;
    }
    return folders;
}

// "name", then "stem(2).ext", "stem(3).ext", ...
std::string candidateName(const std::string& name, int n) {
    if (n == 1) {
        return name;
    }
    const std::size_t dot = name.rfind('.');
    // A dot at the very start belongs to the name, not to an extension: ".profile" becomes
    // ".profile(2)", while "a.tar.gz" becomes "a.tar(2).gz".
    const bool hasDot = dot != std::string::npos && dot > 0;
    std::string candidate = hasDot ? name.substr(0, dot) : name;
    candidate += '(';
    candidate += std::to_string(n);
    candidate += ')';
    if (hasDot) {
        candidate += name.substr(dot);
    }
    return candidate;
}

// Local time without a zone, which is how the trash specification wants the DeletionDate key.
std::string deletionDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

}  // namespace

std::optional<std::string> decodedTrashInfoPath(std::string_view encoded) {
    // Takes digits of both cases, although trashInfoPath writes upper case only, since other
    // programs may write records too.
    const auto hexValue = [](char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        return -1;
    };
    std::string decoded;
    decoded.reserve(encoded.size());
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            decoded += encoded[i];
            continue;
        }
        // Both digits must lie inside the text: in "a%4" the escape starts at 1, and 1 + 2 is
        // already the size, 3.
        if (i + 2 >= encoded.size()) {
            return std::nullopt;
        }
        const int high = hexValue(encoded[i + 1]);
        const int low = hexValue(encoded[i + 2]);
        // "%00" is refused because a NUL would cut the path short in calls that take a C string.
        if (high < 0 || low < 0 || (high == 0 && low == 0)) {
            return std::nullopt;
        }
        // "%C3" gives 12 * 16 + 3 = 195. Together with the loop's own step, the index then moves
        // past all three characters.
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return decoded;
}

std::string trashInfoPath(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(path.size());
    for (const char c : path) {
        // Unsigned, so that the shift below gives an index from 0 to 15 for bytes from 0x80 up
        // too.
        const auto byte = static_cast<unsigned char>(c);
        const bool keep = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                          (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' ||
                          byte == '.' || byte == '~' || byte == '/';
        // Working byte by byte keeps names that are not valid UTF-8 intact, and a line break in a
        // name cannot end the Path line early. A space becomes "%20", and the bytes C3 A9 become
        // "%C3%A9".
        if (keep) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0xF];
        }
    }
    return encoded;
}

TrashResult moveToTrash(int folderFd, const std::string& name, dev_t device,
                        const std::string& originalPath) {
    std::optional<TrashFolders> trash = trashFor(device, originalPath);
    if (!trash) {
        return TrashResult{TrashResult::NoTrash, {}};
    }
    // Built once, as the text is the same for each name tried; only the record's file name
    // changes.
    const std::string info = "[Trash Info]\nPath=" + trashInfoPath(originalPath) +
                             "\nDeletionDate=" + deletionDate() + "\n";
    for (int n = 1; n <= kMaxNames; ++n) {
        const std::string candidate = candidateName(name, n);
        const std::string infoName = candidate + ".trashinfo";
        // O_EXCL makes this open the claim on the name: of two processes trashing an "a.txt" at
        // the same time, one gets the record and the other goes on to "a(2).txt".
        Fd infoFile(::openat(trash->infoFd.get(), infoName.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!infoFile.valid()) {
            if (errno == EEXIST) {
                continue;
            }
            return TrashResult{TrashResult::NoTrash, {}};
        }
        // close() is checked because some file systems report a failed write only then. The file
        // has not moved yet, so removing the record undoes everything.
        if (!writeAll(infoFile.get(), info) || !infoFile.close()) {
            ::unlinkat(trash->infoFd.get(), infoName.c_str(), 0);
            return TrashResult{TrashResult::NoTrash, {}};
        }
        // files/ can hold an entry that has no record. The rename then fails with EEXIST instead
        // of replacing it, the new record is removed and the next name is tried.
        if (::renameat2(folderFd, name.c_str(), trash->filesFd.get(), candidate.c_str(),
                        RENAME_NOREPLACE) == 0) {
            return TrashResult{TrashResult::Trashed, trash->files + candidate};
        }
        // Saved first, because the unlinkat below may change errno.
        const int error = errno;
        ::unlinkat(trash->infoFd.get(), infoName.c_str(), 0);
        // EXDEV means that this trash cannot take the file, so the caller hears NoTrash. Other
        // errors except EEXIST concern the entry itself and end the attempt as Failed.
        if (error == EXDEV) {
            return TrashResult{TrashResult::NoTrash, {}};
        }
        if (error != EEXIST) {
            return TrashResult{TrashResult::Failed, {}};
        }
    }
    return TrashResult{TrashResult::NoTrash, {}};
}

RestoreResult restoreFromTrash(const std::string& keptAt, int folderFd, const std::string& name,
                               const std::string& originalPath) {
    // keptAt is <trash>/files/<name>, where <trash> is the home trash or a .Trash-$uid.
    const std::size_t slash = keptAt.rfind('/');
    // "/home/u/.local/share/Trash/files/a.txt" is split into the name "a.txt", the files/ folder
    // and, further down, the trash "/home/u/.local/share/Trash".
    if (keptAt.empty() || keptAt.front() != '/' || slash == std::string::npos) {
        return restoreOutcome(RestoreOutcome::Refused);
    }
    const std::string trashedName = keptAt.substr(slash + 1);
    const std::string files = keptAt.substr(0, slash);
    constexpr std::string_view kFiles = "/files";
    // "." and ".." would name a folder and not a trashed file. Equal sizes mean that nothing
    // stands before "/files", which would leave an empty trash path.
    if (trashedName.empty() || trashedName == "." || trashedName == ".." ||
        !files.ends_with(kFiles) || files.size() == kFiles.size()) {
        return restoreOutcome(RestoreOutcome::Refused);
    }
    const std::string trash = files.substr(0, files.size() - kFiles.size());
    const std::size_t trashSlash = trash.rfind('/');
    // Compared as text with today's environment: if XDG_DATA_HOME or HOME has changed since the
    // file was trashed, the home trash no longer matches and the restore is refused.
    const bool isHome = trash == homeTrash();
    const bool isTop = trash.substr(trashSlash + 1) == ".Trash-" + std::to_string(::getuid());
    if (!isHome && !isTop) {
        return restoreOutcome(RestoreOutcome::Refused);
    }
    if (isTop) {
        // As when trashing: the per-user trash at a volume's top must be a real folder of ours.
        Fd top(::open(trash.c_str(), kFolderFlags));
        struct stat owner {};
        if (!top.valid()) {
            return openFailure(errno);
        }
        if (::fstat(top.get(), &owner) != 0 || owner.st_uid != ::getuid()) {
            return restoreOutcome(RestoreOutcome::Refused);
        }
    }
    Fd filesFd(::open(files.c_str(), kFolderFlags));
    if (!filesFd.valid()) {
        return openFailure(errno);
    }
    // Without its record nothing tells where a file came from: it is not taken.
    Fd infoFd(::open((trash + "/info").c_str(), kFolderFlags));
    // A missing info/ is Refused, where openFailure alone would answer Missing: the file may well
    // be there, but nothing proves its origin.
    if (!infoFd.valid()) {
        return restoreOutcome(
            errno == ENOENT ? RestoreOutcome::Refused : openFailure(errno).outcome, errno);
    }

    // The record must name the very place the file goes back to; a relative Path is relative
    // to the volume's top, where the .Trash-$uid lies.
    const std::string infoName = trashedName + ".trashinfo";
    // O_NONBLOCK keeps the open from waiting for a writer if a FIFO has the record's name; the
    // S_ISREG test below then refuses it.
    Fd record(
        ::openat(infoFd.get(), infoName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!record.valid()) {
        return restoreOutcome(
            errno == ENOENT ? RestoreOutcome::Refused : openFailure(errno).outcome, errno);
    }
    struct stat recordInfo {};
    std::string text;
    if (::fstat(record.get(), &recordInfo) != 0 || !S_ISREG(recordInfo.st_mode) ||
        !readAll(record.get(), kMaxRecordBytes, text)) {
        return restoreOutcome(RestoreOutcome::Refused);
    }
    record.reset();
    const std::optional<std::string_view> recorded = recordedPath(text);
    // Decoded into a string of its own, while `recorded` still points into `text`.
    std::optional<std::string> path =
        recorded ? decodedTrashInfoPath(*recorded) : std::optional<std::string>();
    if (!path || path->empty()) {
        return restoreOutcome(RestoreOutcome::Refused);
    }
    // In "/mnt/usb/.Trash-1000" the Path "pics/a.jpg" means "/mnt/usb/pics/a.jpg". The home trash
    // has no such top folder, so a relative Path there is refused.
    if (path->front() != '/') {
        if (!isTop) {
            return restoreOutcome(RestoreOutcome::Refused);
        }
        *path = trash.substr(0, trashSlash) + "/" + *path;
    }
    // An exact comparison of bytes: a doubled slash or a ".." in either path is not resolved and
    // counts as a difference.
    if (*path != originalPath) {
        return restoreOutcome(RestoreOutcome::Refused);
    }

    struct stat trashed {};
    // Looks at the entry itself without following a link. The values also serve as the result's
    // file information, since a rename keeps size, modification time, device and inode.
    if (::fstatat(filesFd.get(), trashedName.c_str(), &trashed, AT_SYMLINK_NOFOLLOW) != 0) {
        return restoreOutcome(errno == ENOENT ? RestoreOutcome::Missing : RestoreOutcome::Failed,
                              errno);
    }
    if (!S_ISREG(trashed.st_mode)) {
        return restoreOutcome(RestoreOutcome::Refused);
    }
    // When this fails, the file and its record both stay in the trash, so the restore can be tried
    // again, for example once the taken place is free.
    if (::renameat2(filesFd.get(), trashedName.c_str(), folderFd, name.c_str(), RENAME_NOREPLACE) !=
        0) {
        const int error = errno;
        return restoreOutcome(error == EEXIST || error == ENOTEMPTY ? RestoreOutcome::PlaceTaken
                                                                    : RestoreOutcome::Failed,
                              error);
    }
    // The file is back; a record left behind only names a file that is gone, which trash
    // tools skip, so a failure here is not worth undoing the restore for.
    ::unlinkat(infoFd.get(), infoName.c_str(), 0);
    RestoreResult result = restoreOutcome(RestoreOutcome::Restored);
    result.file = infoOf(trashed);
    return result;
}

}  // namespace sortwick::platform::posix
