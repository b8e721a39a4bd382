#include <algorithm>
#include <string_view>
#include <vector>

#include "common/download_names.h"
#include "sorter.h"

namespace sortwick::engine {

using platform::kSeparator;

namespace {

// Stray folders nested deeper than kMaxFolderDepth are neither entered nor removed: every
// level costs the scan a frame of stack, and long paths on Windows allow trees deep enough to
// exhaust it; no one sorts by hand hundreds of levels down.
constexpr int kMaxStrayDepth = static_cast<int>(kMaxFolderDepth);

// The levels joined by `separator`.
std::string joined(const std::vector<std::string>& levels, char separator = kSeparator) {
    std::string text;
    for (const std::string& level : levels) {
        if (!text.empty()) {
            text += separator;
        }
        text += level;
    }
    return text;
}

// The last level of a held folder's path, as it is spelled on disk.
std::string lastLevel(const std::string& folderPath) {
    const std::size_t end = folderPath.size() - 1;  // the final separator
    const std::size_t start = folderPath.rfind(kSeparator, end - 1) + 1;
    return folderPath.substr(start, end - start);
}

}  // namespace

void Sorter::collectFiles(PassKind kind, FileList& files) {
    const platform::Folder* drop = heldDropFolder();
    if (drop == nullptr) {
        return;
    }
    std::vector<std::string> levels;
    if (kind != PassKind::RecheckMisc) {
        collectFolder(*drop, levels, files, 0);
        return;
    }
    // Only a real folder is listed: a link named like the Misc folder would bring in files
    // from elsewhere. A missing one lists nothing.
    platform::OpenResult misc = m_fs.openFolder(*drop, "MISC");
    if (misc.outcome != platform::OpenOutcome::Opened) {
        return;
    }
    levels.push_back(lastLevel(misc.folder.path()));
    collectFolder(misc.folder, levels, files, 0);
}

void Sorter::collectFolder(const platform::Folder& folder, std::vector<std::string>& levels,
                           FileList& files, int depth) {
    std::vector<std::string> subFolders;
    {
        std::vector<platform::Entry> entries;
        if (m_fs.list(folder, entries)) {
            return;  // vanished or unreadable: nothing waits there for this pass
        }
        if (!m_scanOnly) {
            m_observer.scanning(folder.path());
        }

        // Names a browser's placeholder stands for: such a file is still being written.
        // Copies, since the names of sub-folders are moved out of the listing below.
        std::vector<std::string> downloads;
        for (const platform::Entry& entry : entries) {
            if (std::string_view target = common::downloadTarget(entry.name); !target.empty()) {
                downloads.emplace_back(target);
            }
        }
        std::sort(downloads.begin(), downloads.end());

        if (&folder == &m_drop) {
            ListedFolders& listed = m_dropListing.emplace();
            for (const platform::Entry& entry : entries) {
                if (entry.kind == platform::EntryKind::Folder) {
                    listed.add(entry.name);
                }
            }
        }

        const auto index = static_cast<std::uint32_t>(files.folders.size());
        bool anyFile = false;
        for (platform::Entry& entry : entries) {
            if (!entry.system && entry.kind == platform::EntryKind::File) {
                bool downloading =
                    common::isDownloadPlaceholder(entry.name) ||
                    (!downloads.empty() &&
                     std::binary_search(downloads.begin(), downloads.end(), entry.name));
                files.files.push_back(
                    FoundFile{index, std::move(entry.name), entry.id, downloading});
                anyFile = true;
            } else if (!entry.system && !entry.hidden &&
                       entry.kind == platform::EntryKind::Folder) {
                subFolders.push_back(std::move(entry.name));
            }
        }
        if (anyFile) {
            std::string relative = joined(levels, '/');
            if (!relative.empty()) {
                relative += '/';
            }
            files.folders.push_back(ScannedFolder{levels, folder.path(), std::move(relative)});
        }
        m_observer.progress(Progress{Progress::Stage::Scanning, files.files.size(), 0});
    }

    if (!m_sortSubFolders) {
        return;  // the root's sub-folders are the user's own: neither entered nor removed
    }
    for (const std::string& name : subFolders) {
        if (scanStopped()) {
            return;
        }
        levels.push_back(name);
        if (isKeptFolder(joined(levels))) {
            levels.pop_back();
            continue;
        }
        if (depth >= kMaxStrayDepth) {
            // Its files stay where they are; the first such folder is told, so the user knows.
            if (files.tooDeep.empty()) {
                files.tooDeep = folder.path() + name + kSeparator;
            }
            levels.pop_back();
            continue;
        }
        {
            // Listed as a folder, but it may be a link by now: such a level is left alone,
            // quietly, and nothing below it is touched.
            platform::OpenResult stray = m_fs.openFolder(folder, name);
            if (stray.outcome != platform::OpenOutcome::Opened) {
                levels.pop_back();
                continue;
            }
            levels.back() = lastLevel(stray.folder.path());
            collectFolder(stray.folder, levels, files, depth + 1);
        }
        files.strays.push_back(levels);  // after its own sub-folders: innermost first
        levels.pop_back();
    }
}

std::vector<std::string> Sorter::removeEmptiedStrays(const FileList& files) {
    // A folder held open cannot be removed on Windows: the source folder is let go first.
    m_source = platform::Folder();
    m_sourceIndex.reset();
    std::vector<std::string> staying;
    const platform::Folder* drop = heldDropFolder();
    if (drop == nullptr) {
        return staying;
    }
    // The parent of the folder being removed, level by level from the drop folder without
    // following a link; the levels the previous folder shared are kept, never the folder
    // itself, so a parent is let go before its own turn comes.
    std::vector<platform::Folder> held;
    std::vector<std::string_view> heldLevels;
    held.reserve(kMaxFolderDepth + 1);
    for (const std::vector<std::string>& levels : files.strays) {
        if (stopRequested()) {
            return {};
        }
        const std::size_t parentDepth = levels.size() - 1;
        std::size_t shared = 0;
        while (shared < heldLevels.size() && shared < parentDepth &&
               heldLevels[shared] == levels[shared]) {
            ++shared;
        }
        held.resize(shared);
        heldLevels.resize(shared);
        while (held.size() < parentDepth) {
            platform::OpenResult opened =
                m_fs.openFolder(held.empty() ? *drop : held.back(), levels[held.size()]);
            if (opened.outcome != platform::OpenOutcome::Opened) {
                break;  // gone or swapped for a link since the scan: nothing below is touched
            }
            heldLevels.push_back(levels[held.size()]);
            held.push_back(std::move(opened.folder));
        }
        if (held.size() < parentDepth) {
            continue;  // gone with a level above it, or no longer reached without a link
        }
        if (removeFolderQuietly(held.empty() ? *drop : held.back(), levels.back())) {
            Operation removed;
            removed.kind = OperationKind::FolderRemoved;
            removed.from = joined(levels, '/');
            m_observer.operationDone(removed);
        } else {
            staying.push_back(joined(levels, '/'));
        }
    }
    return staying;
}

bool Sorter::removeFolderQuietly(const platform::Folder& parent, std::string_view name) {
    const platform::RemoveResult result = m_fs.removeFolder(parent, name);
    if (result.outcome == platform::RemoveOutcome::Removed) {
        return true;
    }
    // Still holding entries, busy, not ours or gone: the normal fate of a stray folder that
    // was not emptied yet, met again on the next pass.
    if (result.outcome != platform::RemoveOutcome::Failed) {
        return false;
    }
    std::string path = parent.path();
    path += name;
    path += kSeparator;
    m_observer.folderError(FolderError{std::move(path), result.error});
    return false;
}

}  // namespace sortwick::engine
