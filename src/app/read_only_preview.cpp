/*
 * Works out what sorting would do to the drop folder and the added folders. The settings are read
 * first, and their groups are shared by one engine per folder. Each engine's preview then goes
 * through FolderPreviews, which joins them into a single list whose entries carry the index of
 * their folder. Unreadable settings or a drop folder that is not ready end the work early, with
 * the reason in the result's status.
 */
#include "app/read_only_preview.h"

#include <memory>

#include "engine/engine.h"
#include "engine/journal.h"
#include "settings/settings_file.h"

namespace sortwick::app {

// The first preview is taken over whole and later ones only add to it, so the drop folder has to
// be added first: its noDropFolder is the one that survives.
void FolderPreviews::add(engine::Preview one, const std::string& folder) {
    m_folders.push_back(folder);
    if (m_folders.size() == 1) {
        m_all = std::move(one);
        return;
    }
    m_all.cancelled = one.cancelled;
    // A missing added folder has nothing waiting; only the drop folder's absence is told.
    m_all.moves += one.moves;
    m_all.clashes += one.clashes;
    m_all.stays += one.stays;
    // This folder is already in m_folders, so its index is the size less one: the third folder
    // added gets 2.
    const auto index = static_cast<std::uint16_t>(m_folders.size() - 1);
    m_all.entries.reserve(m_all.entries.size() + one.entries.size());
    for (engine::PreviewEntry& entry : one.entries) {
        entry.folder = index;
        m_all.entries.push_back(std::move(entry));
    }
}

// The folder list is handed over only when there are several. Clearing m_folders afterwards gives
// it a known state after the move, so a later add() counts as a first one again.
engine::Preview FolderPreviews::take() {
    if (m_folders.size() > 1) {
        m_all.folders = std::move(m_folders);
    }
    m_folders.clear();
    return std::move(m_all);
}

ReadOnlyPreview readOnlyPreview(platform::FileSystem& fileSystem, platform::FileServices& services,
                                const std::string& desktopFolder, const std::string& settingsFolder,
                                const std::optional<std::string>& journalFolder,
                                const std::vector<SortedFolder>& added) {
    ReadOnlyPreview result;
    result.settingsFolder = settingsFolder;
    auto groups = std::make_shared<common::GroupList>();
    std::int32_t recheckSeconds = 0;
    const settings::LoadResult loaded = settings::readSettings(
        fileSystem, settingsFolder, *groups, recheckSeconds, settings::NewFile::StarterGroups);
    switch (loaded.outcome) {
        case settings::LoadOutcome::Loaded:
            break;
        // The first groups are still used and the preview goes on: 120 groups in the file with 100
        // held gives 20 left out.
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
    // Groups and held-back files are set before the preview is made, so that it takes them into
    // account. A journal that cannot be opened, or has even one unreadable file, holds nothing
    // back; the preview is still made, and the flag then stays set for the whole result, whichever
    // folder it came from.
    const auto look = [&](engine::Engine& engine, const std::optional<std::string>& journal) {
        engine.setGroups(groups);
        if (journal) {
            engine::JournalReader reader(fileSystem);
            if (reader.open(*journal) && reader.unreadableFiles() == 0) {
                engine.holdBack(reader.stillPutBack());
            } else {
                result.journalUnreadable = true;
            }
        }
        return engine.preview(engine.previewTicket());
    };
    engine::Engine engine(fileSystem, services, silent, silent);
    const engine::DropFolderStatus drop =
        engine.setDropFolder(desktopFolder, engine::Engine::MakeMissing::No);
    // Stored before the check, so the caller has the path to show even when the folder is not
    // ready.
    result.dropFolder = drop.path;
    if (!drop.ready) {
        result.status = ReadOnlyPreviewStatus::NoDropFolder;
        return result;
    }
    FolderPreviews previews;
    previews.add(look(engine, journalFolder), drop.path);
    for (const SortedFolder& folder : added) {
        // Each added folder gets an engine of its own, and its status is dropped: one that is not
        // ready does not end the preview of the others.
        engine::Engine other(fileSystem, services, silent, silent);
        (void)other.setSortedFolder(folder.path, folder.withSubFolders
                                                     ? engine::Engine::SubFolders::Sorted
                                                     : engine::Engine::SubFolders::Left);
        previews.add(look(other, journalFolder ? std::optional<std::string>(addedFolderJournal(
                                                     *journalFolder, folder.path))
                                               : std::nullopt),
                     folder.path);
    }
    result.preview = previews.take();
    // The preview stays in the result even when the status says the folder is gone.
    if (result.preview.noDropFolder) {
        result.status = ReadOnlyPreviewStatus::NoDropFolder;  // gone since it was found
    }
    return result;
}

}  // namespace sortwick::app
