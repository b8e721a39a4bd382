/*
 * Finds the user's home folder and turns a folder's path into its absolute, link-free form; both
 * results end in "/", and a failed lookup gives nothing.
 */
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/folder_places.h"

namespace sortwick::platform {

namespace {

// "/home/a" becomes "/home/a/", "/" stays as it is, and an empty path becomes "/".
std::string withSeparator(std::string path) {
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    return path;
}

}  // namespace

std::optional<std::string> homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return withSeparator(home);
    }
    // No HOME (a service start): the password database names the user's home.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    // An unknown user is no error here: the call returns 0 and leaves `found` null. The entry's
    // strings lie in `buffer`.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/') {
        return std::nullopt;
    }
    return withSeparator(found->pw_dir);
}

std::optional<std::string> resolvedFolder(const std::string& path) {
    // Given a null buffer, realpath allocates the result with malloc, hence std::free.
    const std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr),
                                                           &std::free);
    if (!real) {
        return std::nullopt;
    }
    struct stat info {};
    // realpath also resolves plain files, so the type is checked.
    if (stat(real.get(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return std::nullopt;
    }
    return withSeparator(real.get());
}

}  // namespace sortwick::platform
