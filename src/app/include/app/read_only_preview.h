#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/sorted_folders.h"
#include "engine/preview.h"
#include "platform/file_services.h"
#include "platform/file_system.h"

namespace sortwick::app {

// What became of a preview outside the running program.
enum class ReadOnlyPreviewStatus : std::uint8_t {
    Done,          // `preview` tells what the next normal pass would do
    NoDropFolder,  // the drop folder `dropFolder` is not there: nothing was looked at
    // Settings.ini in `settingsFolder` could not be read, or is too large to be read: the
    // groups are not known, so nothing was looked at.
    SettingsUnreadable,
};

struct ReadOnlyPreview {
    ReadOnlyPreviewStatus status = ReadOnlyPreviewStatus::Done;
    engine::Preview preview;
    std::string dropFolder;      // ends in a separator
    std::string settingsFolder;  // ends in a separator
    // SettingsUnreadable: the system's error (code 0 when the file is too large).
    platform::Status settingsFailure;
    // Done: the groups of the file past the most the program takes, which no pass uses.
    std::size_t groupsLeftOut = 0;
    // The journal in the folder given could not be read: the files an undo put back are not
    // known, so the preview lists them as any other file.
    bool journalUnreadable = false;
};

// The previews of the sorted folders, taken in turn (the drop folder's first), put together as
// one: the first folder's preview whole (whether its folder was there, whether it was
// cancelled), the entries of each later one after those before it and its counts added.
// With more than one folder the entries name the folder they lie in (Preview::folders).
class FolderPreviews {
public:
    void add(engine::Preview one, const std::string& folder);
    // True once a preview added was cancelled: the ones after it need not be taken.
    bool cancelled() const { return m_all.cancelled; }
    engine::Preview take();

private:
    engine::Preview m_all;
    std::vector<std::string> m_folders;
};

// The preview for the command line, which works whether a copy of the program runs or not:
// reads the groups from Settings.ini in `settingsFolder` (a missing file holds the starter
// groups, as the program's first start writes them), the
// files undos put back from the journal in `journalFolder` (when given), and looks at the
// drop folder of `desktopFolder` as the next normal pass would (engine::Engine::preview), then
// at each of the `added` folders (its put-back files from its journal inside `journalFolder`).
// Creates, removes, moves and writes nothing: not the drop folder, not the settings file, not
// the journal. A copy that runs sorts on meanwhile; what it moves after the look is not told.
// `services` tell which files other programs hold open.
ReadOnlyPreview readOnlyPreview(platform::FileSystem& fileSystem, platform::FileServices& services,
                                const std::string& desktopFolder, const std::string& settingsFolder,
                                const std::optional<std::string>& journalFolder,
                                const std::vector<SortedFolder>& added = {});

}  // namespace sortwick::app
