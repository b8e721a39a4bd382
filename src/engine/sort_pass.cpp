#include "sorter.h"

namespace sortwick::engine {

namespace {

// Destination folders held at once; beyond this the cache starts afresh between two files,
// so a group list of thousands of folders cannot run out of descriptors.
constexpr std::size_t kMaxHeldFolders = 256;

FileFacts factsOf(platform::FileSystem& fs, const platform::Folder& folder,
                  const std::string& name) {
    FileFacts facts;
    facts.path = folder.path() + name;
    if (const std::optional<platform::FileInfo> info = fs.fileInfo(folder, name)) {
        facts.size = info->size;
        facts.modified = info->modified;
    }
    return facts;
}

}  // namespace

PassSummary Sorter::runPass(PassKind kind) {
    PassSummary summary;
    summary.kind = kind;
    if (stopRequested()) {
        summary.stopped = true;
        return summary;
    }
    m_observer.passStarted(kind);
    clearPassCaches();
    if (!m_dropFolderReady && !m_dropFolder.empty()) {
        // It could not be made before; it may be possible now (a disk mounted, a right given).
        DropFolderStatus status;
        makeDropFolder(status);
    }
    if (heldDropFolder() == nullptr) {
        summary.noDropFolder = true;
        m_observer.passFinished(summary);
        return summary;
    }
    FileList files;
    collectFiles(kind, files);
    summary.found = files.files.size();
    for (const FoundFile& file : files.files) {
        if (stopRequested() || !sortOne(files, file, summary)) {
            break;
        }
    }
    clearPassCaches();
    summary.stopped = stopRequested();
    m_observer.passFinished(summary);
    return summary;
}

const platform::Folder* Sorter::sourceFolder(const FileList& files, std::uint32_t index) {
    const std::vector<std::string>& levels = files.folders[index].levels;
    if (levels.empty()) {
        return heldDropFolder();
    }
    if (m_sourceIndex == index) {
        return m_source.isOpen() ? &m_source : nullptr;
    }
    m_sourceIndex = index;
    m_source = platform::Folder();
    const platform::Folder* drop = heldDropFolder();
    if (drop == nullptr) {
        return nullptr;
    }
    // Level by level from the held drop folder, never following a link: a level swapped
    // since the scan leaves its files where they are.
    platform::Folder folder;
    const platform::Folder* parent = drop;
    for (const std::string& level : levels) {
        platform::OpenResult opened = m_fs.openFolder(*parent, level);
        if (opened.outcome != platform::OpenOutcome::Opened) {
            return nullptr;
        }
        folder = std::move(opened.folder);
        parent = &folder;
    }
    m_source = std::move(folder);
    return &m_source;
}

bool Sorter::sortOne(const FileList& files, const FoundFile& file, PassSummary& summary) {
    if (m_folders.size() > kMaxHeldFolders) {
        m_folders.clear();
    }
    const platform::Folder* to = destinationFolder(file.name, false);
    if (to == nullptr) {
        return true;  // its folder cannot be made here: the file stays where it is
    }
    const platform::Folder* from = sourceFolder(files, file.folder);
    if (from == nullptr || from->sameAs(*to)) {
        return true;  // gone, swapped, or already where it belongs
    }
    if (file.downloading || m_fs.inUse(*from, file.name, file.id)) {
        ++summary.busy;
        return true;  // met again on the next pass, once it is free
    }
    // The no-replace move reports a clash itself, so only a clash costs a second look.
    switch (m_fs.move(*from, file.name, file.id, *to, file.name)) {
        case platform::MoveResult::Moved:
            ++summary.moved;
            return true;
        case platform::MoveResult::SourceChanged:  // no longer the listed file: left alone
        case platform::MoveResult::Failed:         // vanished or unreadable: quiet, as every move
            return true;
        case platform::MoveResult::DestinationTaken:
            break;
    }
    if (!m_fs.fileExists(*to, file.name)) {
        return true;  // a folder, link or hidden file has the name: no question, the file stays
    }
    ++summary.clashes;
    const ClashAnswer answer = m_observer.askClash(
        Clash{factsOf(m_fs, *from, file.name), factsOf(m_fs, *to, file.name), 0});
    if (stopRequested()) {
        return false;
    }
    resolveClash(*from, file, *to, answer, summary);
    return true;
}

void Sorter::resolveClash(const platform::Folder& from, const FoundFile& file,
                          const platform::Folder& to, ClashAnswer answer, PassSummary& summary) {
    if (m_fs.inUse(from, file.name, file.id)) {
        return;  // opened while the question was open: asked again on a later pass
    }
    switch (answer) {
        case ClashAnswer::Overwrite: {
            if (m_fs.inUse(to, file.name, 0)) {
                return;  // an open file cannot be replaced on Windows either; asked next pass
            }
            // Anything but a replace of the listed file by the listed file leaves both as
            // they are; the next pass asks again.
            platform::ReplaceResult replaced =
                m_fs.replace(from, file.name, file.id, to, file.name);
            if (replaced.outcome == platform::ReplaceOutcome::Replaced) {
                ++summary.overwritten;
                summary.replaced.push_back(
                    ReplacedFile{to.path() + file.name, std::move(replaced.keptAt)});
            }
            return;
        }
        case ClashAnswer::Rename:
            if (m_fs.move(from, file.name, file.id, to, numberedName(to, file.name)) ==
                platform::MoveResult::Moved) {
                ++summary.renamed;
            }
            return;
        case ClashAnswer::MoveToErr: {
            const platform::Folder* err = destinationFolder(file.name, true);
            if (err == nullptr) {
                return;
            }
            platform::MoveResult moved = m_fs.move(from, file.name, file.id, *err, file.name);
            // ERR holds that name already: the next free numbered name there, as for Rename,
            // so the question does not come back on every pass.
            if (moved == platform::MoveResult::DestinationTaken) {
                moved = m_fs.move(from, file.name, file.id, *err, numberedName(*err, file.name));
            }
            if (moved == platform::MoveResult::Moved) {
                ++summary.movedToErr;
            }
            return;
        }
        case ClashAnswer::Closed:
            return;  // the user chose nothing: nothing is deleted, asked again next pass
    }
    // Any other value is no answer either.
}

}  // namespace sortwick::engine
