/*
 * Counts the files of a pass by target folder, and adds up passes that follow closely on one
 * another into one running notice. PassTally takes the operations of a pass one by one;
 * passSorted() then merges the finished tally into the current burst, or starts a new burst after
 * a long enough pause. Callers get a sorted copy, while the running notice stays as it is for the
 * next pass.
 */
#include "app/sort_notice.h"

#include <algorithm>

namespace sortwick::app {

namespace {

// The part of `path` (levels joined by "/") before its last level; empty for a single level.
std::string_view parentOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

std::string_view lastLevelOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Only the four kinds that sort a file are counted; removed folders and the steps of an undo leave
// the tally unchanged.
void PassTally::count(const engine::Operation& operation) {
    switch (operation.kind) {
        case engine::OperationKind::Moved:
        case engine::OperationKind::Renamed:
        case engine::OperationKind::MovedToErr:
        case engine::OperationKind::Overwritten:
            break;
        case engine::OperationKind::FolderRemoved:
        case engine::OperationKind::PutBack:
        case engine::OperationKind::Restored:
        case engine::OperationKind::FolderMade:
            return;
    }
    // Taken from the source path, so a renamed file is told by the name it had before.
    if (m_files == 0) {
        m_firstName = lastLevelOf(operation.from);
    }
    ++m_files;
    std::string folder(parentOf(operation.to));
    // Most moves of a pass go to a folder they went to before: look that up first.
    if (!m_folders.empty() && m_folders.back().folder == folder) {
        ++m_folders.back().files;
        return;
    }
    // The index stored is the place the new entry is about to get, so the push_back must follow at
    // once. try_emplace copies the key, which leaves `folder` free to be moved from.
    const auto [found, added] = m_folderIndex.try_emplace(folder, m_folders.size());
    if (added) {
        m_folders.push_back(FolderCount{std::move(folder), 0});
    }
    ++m_folders[found->second].files;
}

SortNotices::SortNotices(Clock clock) : m_clock(std::move(clock)) {}

std::chrono::steady_clock::time_point SortNotices::now() const {
    return m_clock ? m_clock() : std::chrono::steady_clock::now();
}

SortNotice SortNotices::passSorted(const PassTally& tally, std::size_t questions,
                                   std::optional<std::uint64_t> pass,
                                   const std::string& sortedFolder) {
    const auto ended = now();
    // The pause is measured from the end of the previous pass, not from the start of the burst, so
    // a steady run of passes can extend one burst without limit.
    if (!m_lastPassEnded || ended - *m_lastPassEnded > kBurst) {
        m_notice = SortNotice{};
        m_notice.burst = ++m_lastBurst;
    }
    m_lastPassEnded = ended;

    const bool firstFiles = m_notice.files == 0;
    m_notice.files += tally.files();
    // A name is given only when this pass brings the burst's first files and there is just one: 1
    // file and then 2 more gives 3 files and no name.
    m_notice.name = firstFiles && tally.files() == 1 ? tally.firstName() : std::string();
    m_notice.questions += questions;
    if (pass) {
        m_notice.passes.push_back(*pass);
    }
    // Kept in the order first reached, so that the sort below leaves equals in that order.
    std::vector<FolderCount>& folders = m_notice.folders;
    // Folders of the same name below different sorted folders are counted apart.
    for (const FolderCount& counted : tally.folders()) {
        const auto known = std::find_if(folders.begin(), folders.end(), [&](const FolderCount& f) {
            return f.folder == counted.folder && f.sortedFolder == sortedFolder;
        });
        if (known == folders.end()) {
            folders.push_back(counted);
            folders.back().sortedFolder = sortedFolder;
        } else {
            known->files += counted.files;
        }
    }
    // Docs 1, Pics 3, Misc 1 is told as Pics, Docs, Misc.
    SortNotice told = m_notice;
    std::stable_sort(told.folders.begin(), told.folders.end(),
                     [](const FolderCount& a, const FolderCount& b) { return a.files > b.files; });
    return told;
}

// Without an end time the next passSorted() starts a new burst, however soon it comes.
void SortNotices::endBurst() { m_lastPassEnded.reset(); }

}  // namespace sortwick::app
