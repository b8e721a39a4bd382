#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/operation.h"

namespace sortwick::app {

// The files a burst of passes sorted into one folder.
struct FolderCount {
    // Relative to the drop folder, its levels joined by "/" (as the journal keeps paths); empty
    // for the drop folder itself.
    std::string folder;
    std::size_t files = 0;
    // The sorted folder `folder` lies in (ending in a separator) when more than one folder
    // is sorted; empty otherwise, when it lies in the drop folder.
    std::string sortedFolder = {};

    bool operator==(const FolderCount&) const = default;
};

// The desktop notice after sorting while the window is hidden, as data: each front end words
// it ("Sorted 3 files: 2 to Pictures, 1 to Misc") and offers Undo and Show on it. The passes of
// one burst (see SortNotices) share one notice: each later one replaces the one shown with the
// same `burst`.
struct SortNotice {
    std::uint64_t burst = 0;  // from 1; the same for every notice of one burst
    std::size_t files = 0;    // the files the burst's passes moved
    // The folders they went to, most files first (the first one reached first among equals).
    std::vector<FolderCount> folders;
    // The file's name as it was dropped, when the burst moved just one; empty otherwise.
    std::string name;
    std::size_t questions = 0;  // clashes the burst's passes put to the user
    // The journal's ids of the burst's passes, oldest first: what Undo takes back and where
    // Show opens Recent Moves. Empty when no journal is kept (nothing to undo or show).
    std::vector<std::uint64_t> passes;

    bool operator==(const SortNotice&) const = default;
};

// What one pass moved, gathered on the thread that runs it, one operation at a time.
class PassTally {
public:
    // Counts `operation` when it moved a file into a folder (Moved, Renamed, MovedToErr,
    // Overwritten); every other kind is passed over.
    void count(const engine::Operation& operation);

    std::size_t files() const { return m_files; }
    // In the order first reached.
    const std::vector<FolderCount>& folders() const { return m_folders; }
    // The name the first file had where it was dropped.
    const std::string& firstName() const { return m_firstName; }

private:
    std::size_t m_files = 0;
    std::vector<FolderCount> m_folders;
    std::unordered_map<std::string, std::size_t> m_folderIndex;  // folder -> place in m_folders
    std::string m_firstName;
};

// The burst rule: a pass that moved files ends within kBurst of the last pass of the burst
// before it joins that burst, whose notice it replaces; otherwise it starts a new burst. The
// burst also ends when told (the user acted on its notice, the window came back, notices were
// turned off), so the next pass starts a new notice. Tests drive its clock.
class SortNotices {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr std::chrono::seconds kBurst{10};

    // `clock` gives the time; the steady clock when empty.
    explicit SortNotices(Clock clock = {});

    // A pass that moved files (tally.files() > 0) has ended: `pass` is its id in the journal
    // (none without a journal), `questions` the clashes it put to the user. Returns the notice
    // of its burst, every pass of the burst told.
    // `sortedFolder` is the folder the pass sorted, which its folders lie in (empty when only
    // the drop folder is sorted).
    SortNotice passSorted(const PassTally& tally, std::size_t questions,
                          std::optional<std::uint64_t> pass, const std::string& sortedFolder = {});

    // The burst of the notice shown last is over.
    void endBurst();

private:
    std::chrono::steady_clock::time_point now() const;

    Clock m_clock;
    std::uint64_t m_lastBurst = 0;
    std::optional<std::chrono::steady_clock::time_point> m_lastPassEnded;  // none: no burst
    SortNotice m_notice;
};

}  // namespace sortwick::app
