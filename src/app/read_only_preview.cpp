#include "app/read_only_preview.h"

#include <memory>

#include "engine/engine.h"
#include "engine/journal.h"
#include "settings/settings_file.h"

namespace sortwick::app {

ReadOnlyPreview readOnlyPreview(platform::FileSystem& fileSystem, platform::FileServices& services,
                                const std::string& desktopFolder, const std::string& settingsFolder,
                                const std::optional<std::string>& journalFolder) {
    ReadOnlyPreview result;
    result.settingsFolder = settingsFolder;
    auto groups = std::make_shared<common::GroupList>();
    std::int32_t recheckSeconds = 0;
    const settings::LoadResult loaded = settings::readSettings(
        fileSystem, settingsFolder, *groups, recheckSeconds, settings::NewFile::StarterGroups);
    switch (loaded.outcome) {
        case settings::LoadOutcome::Loaded:
            break;
        case settings::LoadOutcome::TooManyGroups:
            // The program itself sorts with the first groups only.
            result.groupsLeftOut = loaded.groupsInFile - groups->size();
            break;
        case settings::LoadOutcome::TooLarge:
        case settings::LoadOutcome::Failed:
            // Without the groups every file would seem to go to Misc: no list beats a wrong one.
            result.status = ReadOnlyPreviewStatus::SettingsUnreadable;
            result.settingsFailure = loaded.status;
            return result;
    }

    // A preview tells its observer nothing and asks nothing; the engine still wants both.
    engine::SilentObserver silent;
    engine::Engine engine(fileSystem, services, silent, silent);
    const engine::DropFolderStatus drop =
        engine.setDropFolder(desktopFolder, engine::Engine::MakeMissing::No);
    result.dropFolder = drop.path;
    if (!drop.ready) {
        result.status = ReadOnlyPreviewStatus::NoDropFolder;
        return result;
    }
    engine.setGroups(std::move(groups));
    if (journalFolder) {
        engine::JournalReader reader(fileSystem);
        if (reader.open(*journalFolder) && reader.unreadableFiles() == 0) {
            engine.holdBack(reader.stillPutBack());
        } else {
            result.journalUnreadable = true;
        }
    }
    result.preview = engine.preview(engine.previewTicket());
    if (result.preview.noDropFolder) {
        result.status = ReadOnlyPreviewStatus::NoDropFolder;  // gone since it was found
    }
    return result;
}

}  // namespace sortwick::app
