#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace sortwick::platform::posix {

// The desktop's trash as the freedesktop.org Trash specification lays it out: the home
// trash ($XDG_DATA_HOME/Trash, by default ~/.local/share/Trash) for files on its volume,
// else $topdir/.Trash-$uid at the top of the file's own volume. A file is only ever renamed
// into a trash on its own volume, never copied.
//
// Moves the regular file `name` of the folder open at `folderFd`, which lies on `device`,
// into the trash, recording `originalPath` (its absolute path) and the time now. The
// ".trashinfo" is made first (O_EXCL) and removed again when the rename fails. Returns the
// file's path in the trash; nothing, changing nothing, when no trash can take it.
std::optional<std::string> moveToTrash(int folderFd, const std::string& name, dev_t device,
                                       const std::string& originalPath);

// `path` percent-encoded for the Path key of a ".trashinfo": every byte but the unreserved
// characters of RFC 3986 and "/" becomes "%XX".
std::string trashInfoPath(const std::string& path);

}  // namespace sortwick::platform::posix
