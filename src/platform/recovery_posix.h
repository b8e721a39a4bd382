#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/file_services.h"
#include "platform/file_system.h"

namespace sortwick::platform::posix {

// The recovery folder: where replace() keeps a replaced file that no trash takes, so an undo
// can still take it back. It is the hidden sub-folder kRecoveryFolderName of a folder of the
// drop folder, made with mode 0700; each kept file has a time folder of its own in it,
// "<seconds since 1970>-<process>-<counter>", and keeps its own name there.

// Moves the entry `name` of the folder open at `fromFd`, a regular file on `device`, into a
// new time folder of the recovery folder of the folder open at `rootFd` (whose path, ending
// in "/", is `rootPath`), under the name `keptName`; then removes what the recovery folder
// keeps beyond `check`'s limits, never the file just kept. Its path, or nothing when it could
// not be kept there (another volume, no rights): then nothing changed, and `error` says why.
std::optional<std::string> keepInRecovery(int fromFd, const std::string& name, dev_t device,
                                          int rootFd, const std::string& rootPath,
                                          const std::string& keptName, const ReplaceCheck& check,
                                          int& error);

// True when `keptAt` names a file kept in a recovery folder (restoreFromRecovery takes it).
bool isRecoveryPath(const std::string& keptAt);

// Takes the file that keepInRecovery kept at `keptAt` back to the entry `name` of the folder
// open at `folderFd`, whose path (ending in "/") is `folderPath`, never replacing an entry
// there, and removes its emptied time folder. Only a regular file named `name` in a time
// folder of the recovery folder of `folderPath` or of a folder above it is taken.
RestoreResult restoreFromRecovery(const std::string& keptAt, int folderFd, const std::string& name,
                                  const std::string& folderPath);

}  // namespace sortwick::platform::posix
