#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/file_system.h"

namespace sortwick::platform {

enum class ReplaceOutcome : std::uint8_t {
    Replaced,       // the incoming file has the waiting file's name now
    SameFile,       // both names are one file: nothing changed
    SourceChanged,  // the source is no longer the listed regular file: nothing changed
    WaitingGone,    // no regular file has the waiting name any more: nothing changed
    // The waiting file is no longer the one the check expected (replaced, written to):
    // nothing changed.
    WaitingChanged,
    Failed,  // any other failure: nothing changed
};

// The name of the folder in which replace() keeps a replaced file that no trash takes:
// hidden, so no scan enters it (POSIX: by its leading "."; Windows: by its attribute too).
inline constexpr std::string_view kRecoveryFolderName = ".sortwick-recovery";

// What replace() checks before it replaces, and where it keeps the replaced file.
struct ReplaceCheck {
    // When set, the waiting file must be exactly this one: the same volume, identity, size
    // and modification time.
    std::optional<FileInfo> waiting;
    // The folder whose recovery folder (kRecoveryFolderName) takes the replaced file where
    // the desktop's trash cannot; null: the destination folder's own.
    const Folder* recoveryIn = nullptr;
    // What the recovery folder keeps: each replace removes the files kept there longer than
    // `keepSeconds`, then the oldest while all together are over `keepBytes` (never the
    // file just kept).
    std::int64_t keepSeconds = 30LL * 24 * 60 * 60;
    std::uint64_t keepBytes = 100ULL * 1024 * 1024;
};

struct ReplaceResult {
    ReplaceOutcome outcome = ReplaceOutcome::Failed;
    std::error_code error;
    // Where the replaced file went: its path in the desktop's trash or in the recovery
    // folder (ReplaceCheck), whichever took it. Where neither can take it, nothing is
    // replaced (Failed).
    std::string keptAt;
    // Replaced: the incoming file as the look before the replace saw it; it keeps that
    // identity, size and time under the waiting file's name.
    FileInfo incoming;
};

enum class RestoreOutcome : std::uint8_t {
    Restored,    // the file has its old name again and the trash's record of it is gone
    Missing,     // the trash holds no file there any more (emptied, or restored by hand)
    PlaceTaken,  // an entry has the name: nothing changed, nothing was replaced
    // Nothing changed: the path is no file of a desktop's trash, or the trash's record says
    // the file came from another place, or it is no regular file; or the platform cannot take
    // a file back out of its trash (Windows: the Recycle Bin).
    Refused,
    Failed,  // any other failure; nothing changed
};

struct RestoreResult {
    RestoreOutcome outcome = RestoreOutcome::Failed;
    std::error_code error;
    FileInfo file;  // Restored: the file that came back
};

// What the desktop keeps around the files, beside the files and folders themselves: its
// trash (a replace that keeps the replaced file there, and taking such a file back) and which
// files other programs hold open. Names and held folders as for FileSystem, whose rules they
// follow: a name is one level and never followed when it is a link. No call throws.
class FileServices {
public:
    virtual ~FileServices() = default;

    // Moves the regular file `name` of `from` (identity `id`, 0: any) over the regular file
    // `waitingName` of `to` in one atomic step: at no moment has `waitingName` no file. The
    // replaced file is never deleted: it goes where an undo can take it back from
    // (restoreFromTrash). POSIX: the freedesktop.org trash on its volume, else the recovery
    // folder; Windows: the recovery folder, since nothing takes a file back out of the
    // Recycle Bin. The recovery folder is `check.recoveryIn`'s sub-folder
    // kRecoveryFolderName, each file in a folder of its own named by the time it came
    // ("<seconds since 1970>-<process>-<counter>"), made where missing.
    ReplaceResult replace(const Folder& from, std::string_view name, std::uint64_t id,
                          const Folder& to, std::string_view waitingName) {
        return replaceChecked(from, name, id, to, waitingName, ReplaceCheck{});
    }
    virtual ReplaceResult replaceChecked(const Folder& from, std::string_view name,
                                         std::uint64_t id, const Folder& to,
                                         std::string_view waitingName,
                                         const ReplaceCheck& check) = 0;

    // Takes the file that replace() kept at `keptAt` (the path it reported) back to the name
    // `name` in `to`, never replacing an entry there. From the trash: only a file the trash
    // records as deleted from exactly that place (`to`'s path followed by `name`) is taken,
    // and the trash's record of it is removed (POSIX: the freedesktop.org trash; a record
    // that cannot be removed is left: it lists a file that is no longer there, which trash
    // tools skip). From a recovery folder: only a regular file named `name` in a time
    // folder of the recovery folder of `to` or of a folder above it is taken, and its
    // emptied time folder is removed. Nothing but that file moves, never across volumes;
    // any other path is Refused.
    virtual RestoreResult restoreFromTrash(const std::string& keptAt, const Folder& to,
                                           std::string_view name) = 0;

    // True when the file is in use by another program and must not be moved now. `id` is
    // the identity from its listing entry (0 when unknown). Where the system itself refuses
    // to move open files, this may always answer false. POSIX: some process (of this user,
    // or any as root; this one too) holds a descriptor on it.
    virtual bool inUse(const Folder& folder, std::string_view name, std::uint64_t id) = 0;

    // Tells that a sort pass starts now. From here on, inUse answers from what it learns no
    // earlier than now, so a file some program opened before now is told in use for as long
    // as it stays open. POSIX: a look at the open files taken before is no longer used.
    virtual void passStarted() = 0;

    // Tells that a preview starts now: as passStarted, and from here until the next
    // passStarted or previewStarted, inUse answers from one look at the open files taken
    // now, however long the preview runs; the look may run while the caller goes on (POSIX:
    // on a thread of its own, which the first inUse waits for). A preview moves nothing, so a
    // file opened during it costs nothing: it is told as it was when the preview started.
    virtual void previewStarted() { passStarted(); }
};

// The services of the platform the program runs on.
std::unique_ptr<FileServices> makeNativeFileServices();

}  // namespace sortwick::platform
