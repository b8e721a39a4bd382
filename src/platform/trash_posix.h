#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace sortwick::platform::posix {

// The desktop's trash as freedesktop.org lays it out for every desktop: the home
// trash ($XDG_DATA_HOME/Trash, by default ~/.local/share/Trash) for files on its volume,
// else $topdir/.Trash-$uid at the top of the file's own volume. A file is only ever renamed
// into a trash on its own volume, never copied.
//
struct TrashResult {
    enum Outcome {
        Trashed,  // the file is in the trash at `path`
        NoTrash,  // no trash on the file's volume can take it; nothing changed
        Failed,   // the entry could not be moved (gone, changed): nothing changed
    };
    Outcome outcome = Failed;
    std::string path;
};

// Moves the entry `name` of the folder open at `folderFd`, which lies on `device`, into
// the trash, recording `originalPath` (its absolute path) and the time now. The
// ".trashinfo" is made first (O_EXCL) and removed again when the rename fails.
TrashResult moveToTrash(int folderFd, const std::string& name, dev_t device,
                        const std::string& originalPath);

// `path` percent-encoded for the Path key of a ".trashinfo": every byte but the unreserved
// characters of RFC 3986 and "/" becomes "%XX".
std::string trashInfoPath(const std::string& path);

}  // namespace sortwick::platform::posix
