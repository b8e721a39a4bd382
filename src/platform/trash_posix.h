#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "platform/file_services.h"
#include "platform/file_system.h"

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

// Takes the file at `keptAt`, which moveToTrash put in a trash's files/ folder, back to the
// entry `name` of the folder open at `folderFd` (no replace), then removes its ".trashinfo".
// `originalPath` is the absolute path it is restored to: its record must name exactly that
// path, and `keptAt` must lie in the home trash or in a ".Trash-$uid" of this user, so no
// other file can be brought in. What the outcomes mean: FileSystem::restoreFromTrash.
RestoreResult restoreFromTrash(const std::string& keptAt, int folderFd, const std::string& name,
                               const std::string& originalPath);

// The Path of a ".trashinfo" decoded: "%XX" becomes its byte. Nothing when an escape is cut
// short, holds no hexadecimal digits, or stands for NUL.
std::optional<std::string> decodedTrashInfoPath(std::string_view encoded);

// `path` percent-encoded for the Path key of a ".trashinfo": every byte but the unreserved
// characters of RFC 3986 and "/" becomes "%XX".
std::string trashInfoPath(const std::string& path);

}  // namespace sortwick::platform::posix
