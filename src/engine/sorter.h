#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/groups.h"
#include "engine/engine.h"
#include "engine/pass_observer.h"
#include "engine/preview.h"
#include "platform/file_system.h"

namespace sortwick::engine {

class GroupIndex;
struct GroupRule;

// Lets a map keyed by std::string be searched with a std::string_view, without a copy.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
        return std::hash<std::string_view>()(text);
    }
};

// A folder the scan listed files in: its levels below the drop folder as they are spelled
// on disk, and its full path for reports.
struct ScannedFolder {
    std::vector<std::string> levels;
    std::string path;
    std::string relative;  // the levels joined by "/", ending in "/"; empty for the drop folder
};

// The file an operation tells of (identity, size, time), as a look at it gives them.
inline platform::FileInfo fileOf(const Operation& operation) {
    return {operation.size, operation.modified, operation.volume, operation.id};
}

// An operation of `kind` from `from` to `to` of the file `file` is now.
inline Operation operationOf(OperationKind kind, std::string from, std::string to,
                             const platform::FileInfo& file) {
    Operation operation;
    operation.kind = kind;
    operation.from = std::move(from);
    operation.to = std::move(to);
    operation.volume = file.volume;
    operation.id = file.id;
    operation.size = file.size;
    operation.modified = file.modified;
    return operation;
}

// One file a scan found: its folder, its name and its identity from the listing.
struct FoundFile {
    std::uint32_t folder = 0;  // position in FileList::folders
    std::string name;
    std::uint64_t id = 0;
    bool downloading = false;  // a download under way: a placeholder or its target
};

// What one scan found, in scan order.
struct FileList {
    std::vector<ScannedFolder> folders;
    std::vector<FoundFile> files;
    std::string tooDeep;  // the first folder too deep to enter (PassSummary::tooDeep)
    // The stray folders entered, by their levels below the drop folder, each after the
    // folders inside it.
    std::vector<std::vector<std::string>> strays;

    std::string pathOf(const FoundFile& file) const {
        return folders[file.folder].path + file.name;
    }
};

// The engine's work: the destination rules, the scan and the pass, over folders held open
// below the drop folder. Engine is its public face; the rules are reached here by the
// engine's own tests. Threads as for Engine.
class Sorter {
public:
    Sorter(platform::FileSystem& fs, platform::FileServices& services, PassObserver& observer,
           ClashQuestion& clashes);
    ~Sorter();

    Sorter(const Sorter&) = delete;
    Sorter& operator=(const Sorter&) = delete;

    // With `makeMissing` false, nothing is created (see Engine::MakeMissing).
    DropFolderStatus setDropFolder(const std::string& desktopFolder, bool makeMissing = true);
    DropFolderStatus setSortedFolder(const std::string& folder, bool sortSubFolders);
    const std::string& dropFolder() const { return m_dropFolder; }
    void setGroups(std::shared_ptr<const common::GroupList> groups);
    PassSummary runPass(PassKind kind);
    UndoReport undo(const std::vector<Operation>& operations);
    void holdBack(const std::vector<Operation>& putBack);
    void requestStop() { m_stopRequested.store(true, std::memory_order_relaxed); }
    bool stopRequested() const { return m_stopRequested.load(std::memory_order_relaxed); }
    Preview preview(std::uint64_t ticket);
    std::uint64_t previewTicket() const { return m_previewEpoch.load(std::memory_order_acquire); }
    void cancelPreviews() { m_previewEpoch.fetch_add(1, std::memory_order_acq_rel); }

    // The rules a pass is made of. Folders they return are held until the next pass starts
    // or ends (or the drop folder changes).

    // The held drop folder, opened when not held yet; null when it is missing or no real
    // folder.
    const platform::Folder* heldDropFolder();

    // The destination folder of a file named `name` (the ERR folder when `toErr`), made
    // where missing: groupFolderOf(name, from, undated). Null when it cannot be made: a
    // level of it is a file or a link, or creation failed.
    const platform::Folder* destinationFolder(std::string_view name, bool toErr,
                                              const platform::Folder* from = nullptr,
                                              bool* undated = nullptr);

    // The destination of a file named `name` as a full path, no file time known; empty as
    // above.
    std::string destinationFor(std::string_view name, bool toErr);

    // The folder a file named `name` belongs in, relative to the drop folder (native
    // separator): the folder of the first group that takes it, "Misc" when none does. A
    // dated group's folder is filled from `modified` (seconds since 1970 UTC) in local time;
    // without it, or when the local calendar cannot hold it, the group's fixed part is
    // given (the Misc folder when it has none) and `*undated` is set. The text stays valid
    // until the next call. Makes nothing.
    std::string_view folderFor(std::string_view name, std::optional<std::int64_t> modified,
                               bool* undated = nullptr);

    // folderFor, with the time read from the file `name` in `from` when, and only when, its
    // group is dated (no time when `from` is null or the file cannot be looked at).
    std::string_view groupFolderOf(std::string_view name, const platform::Folder* from,
                                   bool* undated = nullptr);

    // The folder at `relative` (levels below the drop folder, separated by the native
    // separator) made level by level, every level a real folder found whatever its case.
    // Null when a level is a file or a link or cannot be made: nothing more is created.
    const platform::Folder* makePath(std::string_view relative);

    // `name` when no file of that name is in `folder`, else numberedName.
    std::string uniqueName(const platform::Folder& folder, std::string_view name);

    // The first variant "stem(n).ext" (or "name(n)" for a name without ".") that no entry
    // of `folder` has. Within a pass numbering goes on from the last number given.
    std::string numberedName(const platform::Folder& folder, std::string_view name);

    // True for a folder at `relative` (levels below the drop folder, native separator) that
    // belongs to the layout and is neither entered nor removed: "ERR", "MISC" and every
    // group's folder path, in any case. Inside a stray folder, everything is stray.
    bool isKeptFolder(std::string_view relative);

    // Appends every waiting file of the drop folder (kind Normal) or of its Misc folder
    // (RecheckMisc) to `files`, descending into stray folders (listed in `files.strays`);
    // tells the observer of each folder it lists. Removes nothing.
    void collectFiles(PassKind kind, FileList& files);

    // Removes, innermost first, the stray folders of `files` that are empty now, as the end
    // of a pass leaves them; a folder still holding anything stays, quietly, and a level
    // gone or swapped for a link since the scan leaves everything below it alone. Each
    // removal is told as FolderRemoved, any other failure as a folder error. Lets go of the
    // pass's source folder. Returns the stray folders that stay (PassSummary::strayFolders);
    // nothing when stopped.
    std::vector<std::string> removeEmptiedStrays(const FileList& files);

    // Removes the sub-folder `name` of `parent` when empty; a failure other than the folder
    // still holding entries or being busy goes to the observer. True when it was removed.
    bool removeFolderQuietly(const platform::Folder& parent, std::string_view name);

private:
    // Sorts one file of the list into `summary`; false when the pass must stop.
    bool sortOne(const FileList& list, const FoundFile& file, PassSummary& summary);
    // The clashes known to follow files.files[index] in this pass: the later files whose
    // destination already holds their name, or whose destination and name an earlier file
    // of the pass shares. Looked up once, at the pass's first clash.
    std::size_t laterClashes(const FileList& files, std::size_t index);
    // Folders held by their path relative to the drop folder; a closed one is unusable.
    using FolderCache =
        std::unordered_map<std::string, platform::Folder, TextHash, std::equal_to<>>;
    // The folder at `relative` (native separator), level by level from the held drop folder,
    // each level held in `held`; with `make`, levels missing are made (makePath), else the
    // folder is taken as it stands. Null when a level is a file or a link, or is missing
    // and not made.
    const platform::Folder* folderAt(std::string_view relative, FolderCache& held, bool make);
    // The rule of the group that takes a file named `name`; null for the Misc folder.
    const GroupRule* ruleOf(std::string_view name);
    // folderFor for the rule `rule`.
    std::string_view folderOf(const GroupRule* rule, std::optional<std::int64_t> modified,
                              bool* undated);
    // Acts on the answer to a clash of `file` (in `from`, the held folder of `scanned`) with
    // the file of its name in `to`, which the question showed as `shown`. True when the
    // answer was Overwrite and the waiting file is no longer the one shown: nothing changed,
    // and the question is to be put again with what the waiting file is now.
    bool resolveClash(const ScannedFolder& scanned, const platform::Folder& from,
                      const FoundFile& file, const platform::Folder& to, ClashAnswer answer,
                      const platform::FileInfo& shown, PassSummary& summary);
    // The scan below its start: `folder` is held, `levels` its levels below the drop folder.
    void collectFolder(const platform::Folder& folder, std::vector<std::string>& levels,
                       FileList& files, int depth);
    // The held folder of files.folders[index], reached again level by level from the drop
    // folder; null when a level has gone or is no real folder any more.
    const platform::Folder* sourceFolder(const FileList& files, std::uint32_t index);

    // Tells the observer of a move, a rename or a replace of `file` (of the scanned folder
    // `from`) to `newName` in `to`; `moved` is the file as the move saw it.
    void reportMove(OperationKind kind, const ScannedFolder& from, const FoundFile& file,
                    const platform::Folder& to, std::string_view newName,
                    const platform::FileInfo& moved, std::string keptAt = {});
    // True when `file` is a held-back file, unchanged: the pass leaves it where it is. A
    // held-back file that changed is let go.
    bool holdsBack(const FileList& files, const FoundFile& file);
    // Lets go of the held-back files a whole pass of `kind` should have met and did not.
    void forgetUnmet(PassKind kind);
    // The path of the held folder `folder` relative to the drop folder, "/" between levels
    // and at the end (empty for the drop folder itself).
    std::string relativeOf(const platform::Folder& folder) const;

    // Undo: one operation, into `step` and `report`.
    void undoOne(const Operation& operation, UndoStep& step, UndoReport& report);
    void undoFile(const Operation& operation, UndoStep& step, UndoReport& report);
    void undoFolderRemoved(const Operation& operation, UndoStep& step, UndoReport& report);
    // Removes, innermost first, the empty levels of each of `folders` (paths relative to the
    // drop folder, "/" between levels) that a dated group fills from dates; stops at a level
    // that holds anything. The fixed part of the group's folder stays.
    void removeEmptiedDatedFolders(std::vector<std::string> folders);
    // A held folder at `relative` (levels joined by "/", empty for the drop folder) for an
    // undo, each level opened without following a link and, when `make`, made where missing
    // (each level made told to the observer as FolderMade). Null with `outcome` (Missing,
    // Refused, Failed) and `error` set when it cannot be had.
    const platform::Folder* undoFolder(std::string_view relative, bool make, UndoReport& report,
                                       UndoOutcome& outcome, std::error_code& error);

    // What a preview knows of the places files would go to and leave, for one scan's files
    // (preview.cpp).
    struct PreviewPlaces;
    struct PreviewDestination;
    // A preview's look at the file at `at` of `files`; false when the pass would not meet it
    // at all (its folder has gone).
    bool previewOne(const FileList& files, std::size_t at, PreviewPlaces& places,
                    PreviewEntry& entry);
    // The group folder `folder` (native separators) as it stands now, looked at once a
    // preview.
    const PreviewDestination& previewDestination(std::string_view folder, PreviewPlaces& places);
    // The destination of a file named `name` in `from` (groupFolderOf, previewDestination);
    // `undated` as for groupFolderOf.
    const PreviewDestination& destinationOf(std::string_view name, const platform::Folder* from,
                                            PreviewPlaces& places, bool& undated);
    // True when a scan must end now: a stop, or a preview that was cancelled.
    bool scanStopped() const {
        return stopRequested() ||
               (m_scanOnly && m_previewEpoch.load(std::memory_order_acquire) != m_previewTicket);
    }

    // Makes the drop folder at m_dropFolder; fills `status`.
    void makeDropFolder(DropFolderStatus& status);
    // Sets m_dropFolder to `folder` with one separator at its end; false when `folder` is
    // not absolute (`status` then says so). The rest is kept as given, "." and ".." levels
    // too, unlike app::normalFolderPath, which makes one spelling of a folder the user chose
    // to compare it with others and so refuses those levels: the engine refuses no folder
    // the system can open, and status.path gives back the caller's own spelling.
    bool takeRoot(const std::string& folder, DropFolderStatus& status);
    // Looks whether the folder at m_dropFolder is there, without making anything; fills
    // `status`.
    void findRoot(DropFolderStatus& status);
    // Makes the drop folder again after it went while the program ran, when the folder above
    // it is still there and nothing has its name. True when a folder has its name now.
    bool remakeDropFolder();

    // Takes up a group list set since the last look.
    void refreshGroups();
    void clearPassCaches();

    platform::FileSystem& m_fs;
    platform::FileServices& m_services;
    PassObserver& m_observer;
    ClashQuestion& m_clashes;
    std::string m_dropFolder;
    bool m_dropFolderReady = false;
    // The drop folder is made where it is missing; a sorted folder is only looked for.
    bool m_makeRoot = true;
    // Stray folders are entered and emptied; off, the root's sub-folders are left alone.
    bool m_sortSubFolders = true;
    std::atomic<bool> m_stopRequested{false};
    // Moved on by cancelPreviews (any thread); a preview runs while it still has the value
    // its ticket was taken at.
    std::atomic<std::uint64_t> m_previewEpoch{0};
    // Worker only: the scan lists and neither reports nor removes (a preview), and for which
    // ticket.
    bool m_scanOnly = false;
    std::uint64_t m_previewTicket = 0;

    // The newest list handed over by setGroups, and a count of hand-overs, so the pass
    // looks under the lock only when something changed.
    std::mutex m_groupsMutex;
    std::shared_ptr<const common::GroupList> m_pendingGroups;
    std::atomic<std::uint64_t> m_groupsVersion{0};
    std::uint64_t m_usedGroupsVersion = 0;
    std::unique_ptr<GroupIndex> m_groupIndex;
    // The last folder filled from a date (folderOf).
    std::string m_datedFolder;

    // Held for the pass: the drop folder; destination folders by their relative text (a
    // closed Folder when unusable); the source folder of the files being sorted.
    platform::Folder m_drop;
    FolderCache m_folders;
    platform::Folder m_source;
    std::optional<std::uint32_t> m_sourceIndex;
    // For each clashing destination the next number tried, so many clashes of one name
    // stay linear.
    std::unordered_map<std::string, std::uint64_t> m_nextNumber;
    // The positions in the pass's list of the files known to clash, in order; looked up at
    // the first clash (laterClashes).
    std::optional<std::vector<std::size_t>> m_knownClashes;
    // The folders the scan's listing of the drop folder found, for the pass it serves: each
    // name as spelled on disk, and the first in listing order of each upper-case name. The
    // destinations in the drop folder are looked up here, whatever their case, so the pass
    // lists the drop folder once. Nothing while the pass has not listed it (a recheck).
    struct ListedFolders {
        std::unordered_set<std::string> names;
        std::unordered_map<std::string, std::string> byUpperCase;
        // The on-disk name of the folder `name` in any case, `name` itself first; nothing
        // when the listing found none.
        std::optional<std::string> find(std::string_view name) const;
        void add(std::string name);
    };
    std::optional<ListedFolders> m_dropListing;
    // Held for an undo: folders by their path relative to the drop folder ("/" between levels).
    std::unordered_map<std::string, platform::Folder, TextHash, std::equal_to<>> m_undoFolders;

    // The files an undo put back, by their path relative to the drop folder ("/" between
    // levels): what each was when it went back, and whether the running pass met it. Kept
    // from one pass to the next, on the worker thread only.
    struct HeldBack {
        platform::FileInfo file;
        bool met = false;
    };
    std::unordered_map<std::string, HeldBack, TextHash, std::equal_to<>> m_heldBack;
};

}  // namespace sortwick::engine
