#include <algorithm>
#include <string_view>
#include <vector>

#include "common/download_names.h"
#include "engine/engine.h"
#include "path_text.h"

namespace sortwick::engine {

using platform::kSeparator;

namespace {

// Stray folders nested deeper than this are neither entered nor removed: their files stay
// where they are. Every level costs the scan a frame of stack, and long paths on Windows
// allow trees deep enough to exhaust it; no one sorts by hand hundreds of levels down.
constexpr int kMaxStrayDepth = 200;

}  // namespace

void Engine::collectFiles(const std::string& folder, FileList& files) {
    std::string scanned = folder;
    if (scanned.empty() || scanned.back() != kSeparator) {
        scanned += kSeparator;
    }
    while (scanned.size() > 1 && scanned[scanned.size() - 2] == kSeparator) {
        scanned.pop_back();
    }

    // Only a real folder is listed: a link given by name (the Misc folder of a recheck pass)
    // would bring in files from elsewhere. Paths keep the spelling given, unless a link or
    // file has that very spelling beside the real folder: every path through it would follow.
    const std::string resolved = m_fs.resolveFolder(scanned);
    if (!m_fs.folderExists(std::string(entryPath(resolved)))) {
        return;
    }
    std::string_view resolvedEntry = entryPath(resolved);
    std::string besideReal(
        resolvedEntry.substr(0, resolvedEntry.size() - fileName(resolvedEntry).size()));
    besideReal += fileName(entryPath(scanned));
    const std::string& listed =
        besideReal != resolvedEntry && m_fs.entryExists(besideReal) ? resolved : scanned;
    collectFolder(listed, files, 0);
}

void Engine::collectFolder(const std::string& folder, FileList& files, int depth) {
    std::vector<std::string> subFolders;
    {
        std::vector<platform::Entry> entries;
        if (!m_fs.listFolder(folder, entries)) {
            return;  // missing, vanished or unreadable: nothing waits there for this pass
        }
        m_observer.scanning(folder);

        // Names a browser's placeholder stands for: such a file is still being written.
        // Copies, since the names of sub-folders are moved out of the listing below.
        std::vector<std::string> downloads;
        for (const platform::Entry& entry : entries) {
            if (std::string_view target = common::downloadTarget(entry.name); !target.empty()) {
                downloads.emplace_back(target);
            }
        }
        std::sort(downloads.begin(), downloads.end());

        for (platform::Entry& entry : entries) {
            if (!entry.system && entry.kind == platform::EntryKind::File) {
                bool downloading =
                    common::isDownloadPlaceholder(entry.name) ||
                    (!downloads.empty() &&
                     std::binary_search(downloads.begin(), downloads.end(), entry.name));
                files.push_back(FoundFile{folder + entry.name, entry.id, downloading});
            } else if (!entry.system && !entry.hidden &&
                       entry.kind == platform::EntryKind::Folder) {
                subFolders.push_back(std::move(entry.name));
            }
        }
    }

    for (const std::string& name : subFolders) {
        if (stopRequested()) {
            return;
        }
        if (isKeptFolder(name) || depth >= kMaxStrayDepth) {
            continue;
        }
        std::string stray = folder + name + kSeparator;
        // Listed as a folder, but it may have become a link since; one look at it alone, as
        // resolving the whole path again at every depth would cost the cube of the depth.
        if (!m_fs.folderExists(std::string(entryPath(stray)))) {
            continue;
        }
        collectFolder(stray, files, depth + 1);
        if (stopRequested()) {
            return;
        }
        removeFolderQuietly(stray);
    }
}

void Engine::removeFolderQuietly(const std::string& path) {
    platform::Status status = m_fs.removeFolder(path);
    // Still holding entries, not removable or already gone: the normal fate of a stray
    // folder that was not emptied yet, met again on the next pass.
    if (status.ok() || status.code == platform::kErrorPathAccess) {
        return;
    }
    m_observer.folderError(FolderError{path, status.error()});
}

}  // namespace sortwick::engine
