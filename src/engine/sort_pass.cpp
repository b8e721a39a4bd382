#include "engine/engine.h"
#include "path_text.h"
#include "platform/text_case.h"

namespace sortwick::engine {

using platform::kSeparator;

namespace {

FileFacts factsOf(platform::FileSystem& fs, const std::string& path) {
    FileFacts facts;
    facts.path = path;
    if (const std::optional<platform::FileInfo> info = fs.fileInfo(path)) {
        facts.size = info->size;
        facts.modified = info->modified;
    }
    return facts;
}

}  // namespace

PassSummary Engine::runPass(PassKind kind) {
    PassSummary summary;
    summary.kind = kind;
    if (stopRequested()) {
        summary.stopped = true;
        return summary;
    }
    m_observer.passStarted(kind);
    if (!m_dropFolderReady && !m_dropFolder.empty()) {
        // It could not be made before; it may be possible now (a disk mounted, a right given).
        DropFolderStatus status;
        makeDropFolder(status);
    }
    if (!m_dropFolderReady) {
        summary.noDropFolder = true;
        m_observer.passFinished(summary);
        return summary;
    }
    clearPassCaches();
    FileList files;
    collectFiles(kind == PassKind::RecheckMisc ? m_dropFolder + "MISC" + kSeparator : m_dropFolder,
                 files);
    summary.found = files.size();
    for (const FoundFile& file : files) {
        if (stopRequested() || !sortOne(file, summary)) {
            break;
        }
    }
    clearPassCaches();
    summary.stopped = stopRequested();
    m_observer.passFinished(summary);
    return summary;
}

bool Engine::sortOne(const FoundFile& file, PassSummary& summary) {
    const std::string& source = file.path;
    std::string destination = destinationFor(source, false);
    if (destination.empty()) {
        return true;  // its folder cannot be made here: the file stays where it is
    }
    // Both paths end in the same name, so their folders decide.
    std::size_t nameSize = fileName(source).size();
    std::string_view sourceFolder(source.data(), source.size() - nameSize);
    std::string_view destinationFolder(destination.data(), destination.size() - nameSize);
    if (sourceFolder == destinationFolder ||
        platform::equalsIgnoreCase(sourceFolder, destinationFolder)) {
        return true;
    }
    if (file.downloading || m_fs.inUse(source, file.id)) {
        ++summary.busy;
        return true;  // met again on the next pass, once it is free
    }
    // The no-replace move reports a clash itself, so only a clash costs a second look.
    switch (m_fs.moveNoReplace(source, destination)) {
        case platform::MoveResult::Moved:
            ++summary.moved;
            return true;
        case platform::MoveResult::Failed:  // vanished or unreadable: quiet, as every move
            return true;
        case platform::MoveResult::DestinationTaken:
            break;
    }
    if (!m_fs.fileExists(destination)) {
        return true;  // a folder, link or hidden file has the name: no question, the file stays
    }
    ++summary.clashes;
    const ClashAnswer answer =
        m_observer.askClash(Clash{factsOf(m_fs, source), factsOf(m_fs, destination), 0});
    if (stopRequested()) {
        return false;
    }
    resolveClash(file, destination, answer, summary);
    return true;
}

void Engine::resolveClash(const FoundFile& file, const std::string& destination, ClashAnswer answer,
                          PassSummary& summary) {
    const std::string& source = file.path;
    if (m_fs.inUse(source, file.id)) {
        return;  // opened while the question was open: asked again on a later pass
    }
    switch (answer) {
        case ClashAnswer::Overwrite: {
            if (m_fs.sameFile(source, destination)) {
                return;  // one file under two names: replacing one by the other would lose it
            }
            if (m_fs.inUse(destination, 0)) {
                return;  // an open file cannot be replaced on Windows either; asked next pass
            }
            // A failed replace leaves both files as they were; the next pass asks again.
            if (m_fs.moveReplace(source, destination).ok()) {
                ++summary.overwritten;
            }
            return;
        }
        case ClashAnswer::Rename:
            if (moveQuietly(source, uniqueName(destination))) {
                ++summary.renamed;
            }
            return;
        case ClashAnswer::MoveToErr: {
            std::string errDestination = destinationFor(source, true);
            if (!errDestination.empty() && moveQuietly(source, errDestination)) {
                ++summary.movedToErr;
            }
            return;
        }
        case ClashAnswer::Closed:
            return;  // the user chose nothing: nothing is deleted, asked again next pass
    }
    // Any other value is no answer either.
}

bool Engine::moveQuietly(const std::string& source, const std::string& destination) {
    // Whatever the failure, the file stays where it was and the next pass meets it again.
    return m_fs.moveNoReplace(source, destination) == platform::MoveResult::Moved;
}

void Engine::requestStop() { m_stopRequested.store(true, std::memory_order_relaxed); }

}  // namespace sortwick::engine
