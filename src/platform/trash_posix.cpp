#include "trash_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "fd_posix.h"

namespace sortwick::platform::posix {

namespace {

constexpr int kMaxNames = 1000;

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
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
    if (!fd.valid() && errno == ENOENT && (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST)) {
        fd.reset(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return fd;
}

// Makes every missing level of the absolute folder `path` (mode 0700).
bool makeLevels(const std::string& path) {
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
        while (path.size() > 1 && path.back() == '/') {
            path.pop_back();
        }
        return path;
    };
    const char* dataHome = std::getenv("XDG_DATA_HOME");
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
    std::string level = path.substr(0, path.rfind('/'));
    while (!level.empty()) {
        struct stat info {};
        if (::stat(level.c_str(), &info) != 0 || info.st_dev != device) {
            break;
        }
        top = level;
        level.resize(level.rfind('/'));
    }
    if (level.empty()) {
        struct stat root {};
        if (::stat("/", &root) == 0 && root.st_dev == device) {
            top = "/";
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

std::optional<TrashFolders> trashFor(dev_t device, const std::string& originalPath) {
    std::string trash = homeTrash();
    struct stat info {};
    bool useHome = false;
    if (!trash.empty()) {
        const std::string home = trash.substr(0, trash.rfind('/'));
        useHome = makeLevels(home) && ::stat(home.c_str(), &info) == 0 && info.st_dev == device;
    }
    if (!useHome) {
        const std::string top = topFolder(originalPath, device);
        if (top.empty()) {
            return std::nullopt;
        }
        trash = top;
        if (trash.back() != '/') {
            trash += '/';
        }
        trash += ".Trash-";
        trash += std::to_string(::getuid());
        // The per-user trash at the top of a volume (.Trash-$uid): a real folder of ours.
        Fd topTrash = openOrMake(trash);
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

std::string deletionDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

}  // namespace

std::string trashInfoPath(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(path.size());
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        const bool keep = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                          (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' ||
                          byte == '.' || byte == '~' || byte == '/';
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
    const std::string info = "[Trash Info]\nPath=" + trashInfoPath(originalPath) +
                             "\nDeletionDate=" + deletionDate() + "\n";
    for (int n = 1; n <= kMaxNames; ++n) {
        const std::string candidate = candidateName(name, n);
        const std::string infoName = candidate + ".trashinfo";
        Fd infoFile(::openat(trash->infoFd.get(), infoName.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!infoFile.valid()) {
            if (errno == EEXIST) {
                continue;
            }
            return TrashResult{TrashResult::NoTrash, {}};
        }
        if (!writeAll(infoFile.get(), info) || !infoFile.close()) {
            ::unlinkat(trash->infoFd.get(), infoName.c_str(), 0);
            return TrashResult{TrashResult::NoTrash, {}};
        }
        if (::renameat2(folderFd, name.c_str(), trash->filesFd.get(), candidate.c_str(),
                        RENAME_NOREPLACE) == 0) {
            return TrashResult{TrashResult::Trashed, trash->files + candidate};
        }
        const int error = errno;
        ::unlinkat(trash->infoFd.get(), infoName.c_str(), 0);
        if (error == EXDEV) {
            return TrashResult{TrashResult::NoTrash, {}};
        }
        if (error != EEXIST) {
            return TrashResult{TrashResult::Failed, {}};
        }
    }
    return TrashResult{TrashResult::NoTrash, {}};
}

}  // namespace sortwick::platform::posix
