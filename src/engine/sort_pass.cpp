#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/journal.h"
#include "group_index.h"
#include "platform/text_case.h"
#include "sorter.h"

namespace sortwick::engine {

using platform::kSeparator;

namespace {

// Destination folders held at once; beyond this the cache starts afresh between two files,
// so a group list of thousands of folders cannot run out of descriptors.
constexpr std::size_t kMaxHeldFolders = 256;

// A waiting file that changes while every question about it is answered is left for a
// later pass after this many questions, so a file being written cannot hold the pass.
constexpr int kMaxAsksPerClash = 3;

FileFacts factsOf(const platform::Folder& folder, const std::string& name,
                  const std::optional<platform::FileInfo>& info) {
    FileFacts facts;
    facts.path = folder.path() + name;
    if (info) {
        facts.size = info->size;
        facts.modified = info->modified;
    }
    return facts;
}

FileFacts factsOf(platform::FileSystem& fs, const platform::Folder& folder,
                  const std::string& name) {
    return factsOf(folder, name, fs.fileInfo(folder, name));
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
    m_services.passStarted();
    clearPassCaches();
    if (kind == PassKind::UserSort) {
        m_heldBack.clear();  // the user's own word: every file is sorted
    }
    for (auto& [path, held] : m_heldBack) {
        held.met = false;
    }
    if (!m_dropFolderReady && !m_dropFolder.empty()) {
        // It could not be made or found before; it may be there now (a disk mounted, a right
        // given).
        DropFolderStatus status;
        if (m_makeRoot) {
            makeDropFolder(status);
        } else {
            findRoot(status);
        }
    }
    if (heldDropFolder() == nullptr && remakeDropFolder()) {
        summary.dropFolderMadeAgain = true;
    }
    if (heldDropFolder() == nullptr) {
        summary.noDropFolder = true;
        m_observer.passFinished(summary);
        return summary;
    }
    FileList files;
    collectFiles(kind, files);
    summary.found = files.files.size();
    summary.tooDeep = files.tooDeep;
    Progress progress{Progress::Stage::Working, 0, files.files.size()};
    for (const FoundFile& file : files.files) {
        if (stopRequested() || !sortOne(files, file, summary)) {
            break;
        }
        ++progress.done;
        m_observer.progress(progress);
    }
    if (!stopRequested()) {
        summary.strayFolders = removeEmptiedStrays(files);
    }
    clearPassCaches();
    summary.stopped = stopRequested();
    if (!summary.stopped) {
        forgetUnmet(kind);
    }
    m_observer.passFinished(summary);
    return summary;
}

bool Sorter::remakeDropFolder() {
    // A folder kept tidy in place is the user's own: it is never made, only looked for.
    if (!m_dropFolderReady || !m_makeRoot) {
        return false;
    }
    // Only the drop folder's own level: a desktop that has gone (a disk taken away) is waited
    // for rather than made, and a file or link of its name is never used.
    const std::string entry = m_dropFolder.substr(0, m_dropFolder.size() - 1);
    const std::string parent = entry.substr(0, entry.rfind(kSeparator) + 1);
    if (!m_fs.folderExists(parent) || m_fs.entryExists(entry)) {
        return false;
    }
    const std::error_code made = m_fs.createFolder(entry);
    // Made meanwhile by the user: a folder there is all that counts.
    return !made || m_fs.folderExists(entry);
}

void Sorter::forgetUnmet(PassKind kind) {
    // A Normal pass lists every file outside the layout's folders, and a put-back file lies
    // outside them unless it went back into the Misc folder, which only a recheck lists: a
    // file such a pass did not meet has gone, or a kept folder has its folder now.
    if (kind != PassKind::Normal) {
        return;
    }
    std::erase_if(m_heldBack, [](const auto& entry) {
        const std::string& path = entry.first;
        const std::string_view first = std::string_view(path).substr(0, path.find('/'));
        return !entry.second.met &&
               (first.size() == path.size() || platform::upperCase(first) != "MISC");
    });
}

bool Sorter::holdsBack(const FileList& files, const FoundFile& file) {
    std::string path = files.folders[file.folder].relative;
    path += file.name;
    const auto held = m_heldBack.find(path);
    if (held == m_heldBack.end()) {
        return false;
    }
    const platform::Folder* from = sourceFolder(files, file.folder);
    const std::optional<platform::FileInfo> now =
        from != nullptr ? m_fs.fileInfo(*from, file.name) : std::nullopt;
    if (now && *now == held->second.file) {
        held->second.met = true;
        return true;
    }
    m_heldBack.erase(held);  // changed, replaced or gone: sorted as any file from now on
    return false;
}

std::string Sorter::relativeOf(const platform::Folder& folder) const {
    const std::string& drop = m_drop.path();
    const std::string& path = folder.path();
    std::string relative =
        path.starts_with(drop) ? path.substr(drop.size()) : path;  // always below it
    if constexpr (platform::kSeparator != '/') {
        std::replace(relative.begin(), relative.end(), platform::kSeparator, '/');
    }
    return relative;
}

void Sorter::reportMove(OperationKind kind, const ScannedFolder& from, const FoundFile& file,
                        const platform::Folder& to, std::string_view newName,
                        const platform::FileInfo& moved, std::string keptAt) {
    Operation operation =
        operationOf(kind, from.relative + file.name, relativeOf(to) + std::string(newName), moved);
    operation.keptAt = std::move(keptAt);
    m_observer.operationDone(operation);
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
    if (!m_heldBack.empty() && holdsBack(files, file)) {
        ++summary.heldBack;
        return true;
    }
    const platform::Folder* from = sourceFolder(files, file.folder);
    if (from == nullptr) {
        return true;  // its folder has gone or was swapped: the file is left alone
    }
    if (file.downloading) {
        // Met again on the next pass, once complete. Nothing is made for it meanwhile: the
        // folder of a partial name (Misc for "report.pdf.crdownload") would stay empty.
        ++summary.busy;
        return true;
    }
    bool undated = false;
    const platform::Folder* to = destinationFolder(file.name, false, from, &undated);
    if (undated) {
        ++summary.undated;
    }
    if (to == nullptr) {
        return true;  // its folder cannot be made here: the file stays where it is
    }
    if (from->sameAs(*to)) {
        return true;  // already where it belongs
    }
    if (m_services.inUse(*from, file.name, file.id)) {
        ++summary.busy;
        return true;  // met again on the next pass, once it is free
    }
    // The no-replace move reports a clash itself, so only a clash costs a second look.
    const platform::CheckedMove moved =
        m_fs.moveChecked(*from, file.name, platform::MoveCheck{file.id, {}}, *to, file.name);
    switch (moved.result) {
        case platform::MoveResult::Moved:
            ++summary.moved;
            reportMove(OperationKind::Moved, files.folders[file.folder], file, *to, file.name,
                       moved.file);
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
    const std::size_t later =
        laterClashes(files, static_cast<std::size_t>(&file - files.files.data()));
    // What the question shows of the waiting file is what an Overwrite may replace: a
    // waiting file that changes before the answer is acted on is asked about again.
    std::optional<platform::FileInfo> shown = m_fs.fileInfo(*to, file.name);
    for (int asked = 1; shown; ++asked) {
        if (stopRequested()) {
            return false;
        }
        const ClashAnswer answer = m_clashes.askClash(
            Clash{factsOf(m_fs, *from, file.name), factsOf(*to, file.name, shown), later});
        if (stopRequested()) {
            return false;
        }
        if (!resolveClash(files.folders[file.folder], *from, file, *to, answer, *shown, summary) ||
            asked == kMaxAsksPerClash) {
            return true;
        }
        shown = m_fs.fileInfo(*to, file.name);
    }
    return true;  // the waiting file has gone: the next pass moves the file without a question
}

std::size_t Sorter::laterClashes(const FileList& files, std::size_t index) {
    if (!m_knownClashes) {
        m_knownClashes.emplace();
        FolderCache found;    // the destinations as they stand: nothing is made for a count
        FolderCache sources;  // the folders of the dated files, for their times
        std::unordered_set<std::string> destinations;  // "folder" + separator + name
        std::string key;
        for (std::size_t at = index; at < files.files.size(); ++at) {
            if ((at - index) % 4096 == 0 && stopRequested()) {
                break;
            }
            const FoundFile& file = files.files[at];
            if (file.downloading) {
                continue;  // left for a later pass, never asked about in this one
            }
            const ScannedFolder& source = files.folders[file.folder];
            if (!m_heldBack.empty() && m_heldBack.contains(source.relative + file.name)) {
                continue;
            }
            std::string sourceKey = source.relative;
            if constexpr (kSeparator != '/') {
                std::replace(sourceKey.begin(), sourceKey.end(), '/', kSeparator);
            }
            const GroupRule* rule = ruleOf(file.name);
            std::optional<std::int64_t> modified;
            if (rule != nullptr && rule->dated) {
                if (sources.size() > kMaxHeldFolders) {
                    sources.clear();
                }
                const platform::Folder* in =
                    sourceKey.empty()
                        ? heldDropFolder()
                        : folderAt(std::string_view(sourceKey).substr(0, sourceKey.size() - 1),
                                   sources, false);
                if (const auto info =
                        in != nullptr ? m_fs.fileInfo(*in, file.name) : std::nullopt) {
                    modified = info->modified;
                }
            }
            const std::string_view folder = folderOf(rule, modified, nullptr);
            key.assign(folder);
            key += kSeparator;
            if (platform::upperCase(sourceKey) == platform::upperCase(key)) {
                continue;  // already where it belongs
            }
            key += file.name;
            if (found.size() > kMaxHeldFolders) {
                found.clear();
            }
            bool clashes = !destinations.insert(key).second;
            if (!clashes) {
                const platform::Folder* to = folderAt(folder, found, false);
                clashes = to != nullptr && m_fs.fileExists(*to, file.name);
            }
            if (clashes && at != index) {
                m_knownClashes->push_back(at);
            }
        }
    }
    const auto& known = *m_knownClashes;
    return static_cast<std::size_t>(known.end() -
                                    std::upper_bound(known.begin(), known.end(), index));
}

bool Sorter::resolveClash(const ScannedFolder& scanned, const platform::Folder& from,
                          const FoundFile& file, const platform::Folder& to, ClashAnswer answer,
                          const platform::FileInfo& shown, PassSummary& summary) {
    if (m_services.inUse(from, file.name, file.id)) {
        return false;  // opened while the question was open: asked again on a later pass
    }
    switch (answer) {
        case ClashAnswer::Overwrite: {
            if (m_fs.fileInfo(to, file.name) != shown) {
                return true;  // replaced or written to while the question was open
            }
            if (m_services.inUse(to, file.name, 0)) {
                return false;  // an open file cannot be replaced on Windows either; next pass
            }
            // Only the very file the question showed is replaced, and it is kept where an
            // undo finds it, for as long as the journal keeps the record of its replace.
            // Anything but a replace of the listed file by the listed file leaves both as
            // they are; the next pass asks again.
            const JournalLimits journalLimits;
            platform::ReplaceCheck check;
            check.waiting = shown;
            check.recoveryIn = heldDropFolder();
            check.keepSeconds = journalLimits.maxAge.count();
            check.keepBytes = journalLimits.totalBytes;
            platform::ReplaceResult replaced =
                m_services.replaceChecked(from, file.name, file.id, to, file.name, check);
            if (replaced.outcome == platform::ReplaceOutcome::WaitingChanged) {
                return true;
            }
            if (replaced.outcome == platform::ReplaceOutcome::Replaced) {
                ++summary.overwritten;
                summary.replaced.push_back(ReplacedFile{to.path() + file.name, replaced.keptAt});
                reportMove(OperationKind::Overwritten, scanned, file, to, file.name,
                           replaced.incoming, std::move(replaced.keptAt));
            }
            return false;
        }
        case ClashAnswer::Rename: {
            const std::string name = numberedName(to, file.name);
            const platform::CheckedMove moved =
                m_fs.moveChecked(from, file.name, platform::MoveCheck{file.id, {}}, to, name);
            if (moved.result == platform::MoveResult::Moved) {
                ++summary.renamed;
                reportMove(OperationKind::Renamed, scanned, file, to, name, moved.file);
            }
            return false;
        }
        case ClashAnswer::MoveToErr: {
            const platform::Folder* err = destinationFolder(file.name, true);
            if (err == nullptr) {
                return false;
            }
            const platform::MoveCheck check{file.id, {}};
            std::string name = file.name;
            platform::CheckedMove moved = m_fs.moveChecked(from, file.name, check, *err, name);
            // ERR holds that name already: the next free numbered name there, as for Rename,
            // so the question does not come back on every pass.
            if (moved.result == platform::MoveResult::DestinationTaken) {
                name = numberedName(*err, file.name);
                moved = m_fs.moveChecked(from, file.name, check, *err, name);
            }
            if (moved.result == platform::MoveResult::Moved) {
                ++summary.movedToErr;
                reportMove(OperationKind::MovedToErr, scanned, file, *err, name, moved.file);
            }
            return false;
        }
        case ClashAnswer::Closed:
            return false;  // the user chose nothing: nothing is deleted, asked again next pass
    }
    return false;  // any other value is no answer either
}

}  // namespace sortwick::engine
