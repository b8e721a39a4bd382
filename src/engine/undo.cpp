#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "group_index.h"
#include "platform/text_case.h"
#include "sorter.h"

namespace sortwick::engine {

namespace {

// Folders an undo holds at once; beyond this it starts afresh between two operations, so an
// undo over thousands of stray folders cannot run out of descriptors.
constexpr std::size_t kMaxHeldFolders = 256;

// A path relative to the drop folder split at its last "/": its folder ("" for the drop
// folder itself) and its name.
struct SplitPath {
    std::string_view folder;
    std::string_view name;
};

SplitPath split(std::string_view path) {
    const std::size_t last = path.rfind('/');
    if (last == std::string_view::npos) {
        return SplitPath{{}, path};
    }
    return SplitPath{path.substr(0, last), path.substr(last + 1)};
}

void count(UndoOutcome outcome, UndoReport& report) {
    switch (outcome) {
        case UndoOutcome::PutBack:
            return;  // counted by what was put back: a file, a replaced file, a folder
        case UndoOutcome::Changed:
            ++report.changed;
            return;
        case UndoOutcome::Missing:
            ++report.missing;
            return;
        case UndoOutcome::PlaceTaken:
            ++report.placeTaken;
            return;
        case UndoOutcome::Refused:
            ++report.refused;
            return;
        case UndoOutcome::Failed:
            ++report.failed;
            return;
    }
}

UndoOutcome outcomeOf(platform::RestoreOutcome outcome) {
    switch (outcome) {
        case platform::RestoreOutcome::Restored:
            return UndoOutcome::PutBack;
        case platform::RestoreOutcome::Missing:
            return UndoOutcome::Missing;
        case platform::RestoreOutcome::PlaceTaken:
            return UndoOutcome::PlaceTaken;
        case platform::RestoreOutcome::Refused:
            return UndoOutcome::Refused;
        case platform::RestoreOutcome::Failed:
            break;
    }
    return UndoOutcome::Failed;
}

}  // namespace

bool isBelowDropFolder(std::string_view relative) {
    if (relative.empty()) {
        return false;
    }
    for (std::size_t start = 0;;) {
        const std::size_t end = relative.find('/', start);
        if (!platform::isValidName(relative.substr(start, end - start))) {
            return false;
        }
        if (end == std::string_view::npos) {
            return true;
        }
        start = end + 1;
    }
}

UndoReport Sorter::undo(const std::vector<Operation>& operations) {
    UndoReport report;
    if (stopRequested()) {
        report.stopped = true;
        return report;
    }
    clearPassCaches();
    // A drop folder that is not there holds none of the files; it is not made for an undo.
    if (heldDropFolder() == nullptr) {
        report.noDropFolder = true;
        return report;
    }
    refreshGroups();
    report.steps.reserve(operations.size());
    // The dated folders files went back from: emptied, they are removed at the end.
    std::vector<std::string> datedFolders;
    m_observer.undoMarked(UndoMark::Begun);
    for (std::size_t i = operations.size(); i-- > 0;) {
        if (stopRequested()) {
            report.stopped = true;
            break;
        }
        if (m_undoFolders.size() > kMaxHeldFolders) {
            m_undoFolders.clear();
        }
        UndoStep step;
        step.operation = i;
        // A copy: the observer hears of each step while it is worked on, and the list may be
        // the very one it appends to.
        const Operation operation = operations[i];
        undoOne(operation, step, report);
        if (step.outcome == UndoOutcome::PutBack &&
            operation.kind != OperationKind::FolderRemoved) {
            datedFolders.emplace_back(split(operation.to).folder);
        }
        count(step.outcome, report);
        if (step.replaced) {
            count(*step.replaced, report);
        }
        report.steps.push_back(std::move(step));
        m_observer.progress(
            Progress{Progress::Stage::Working, operations.size() - i, operations.size()});
    }
    clearPassCaches();  // lets go of the folders a removal below may need
    removeEmptiedDatedFolders(std::move(datedFolders));
    if (!report.stopped) {
        m_observer.undoMarked(UndoMark::Ended);
    }
    clearPassCaches();
    return report;
}

void Sorter::removeEmptiedDatedFolders(std::vector<std::string> folders) {
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    for (const std::string& folder : folders) {
        std::vector<std::string> levels;
        for (std::size_t start = 0;;) {
            const std::size_t end = folder.find('/', start);
            levels.emplace_back(folder.substr(start, end - start));
            if (end == std::string::npos) {
                break;
            }
            start = end + 1;
        }
        std::string native;
        for (const std::string& level : levels) {
            if (!native.empty()) {
                native += platform::kSeparator;
            }
            native += level;
        }
        const std::optional<std::size_t> fixed =
            m_groupIndex->datedFrom(platform::upperCase(native));
        if (!fixed) {
            continue;  // a group's own folder, or dated no more: the layout keeps it
        }
        // Innermost first, each level while it is empty; the fixed part is the group's. Each
        // parent is reached afresh, so no level removed is held open (Windows refuses that).
        while (levels.size() > *fixed) {
            const std::string name = std::move(levels.back());
            levels.pop_back();
            platform::Folder parent;
            const platform::Folder* at = heldDropFolder();
            for (const std::string& level : levels) {
                if (at == nullptr) {
                    break;
                }
                platform::OpenResult opened = m_fs.openFolder(*at, level);
                if (opened.outcome != platform::OpenOutcome::Opened) {
                    at = nullptr;
                    break;
                }
                parent = std::move(opened.folder);
                at = &parent;
            }
            // Still holding files (or no longer there): what is left of it stays as it is.
            if (at == nullptr ||
                m_fs.removeFolder(*at, name).outcome != platform::RemoveOutcome::Removed) {
                break;
            }
        }
    }
}

void Sorter::undoOne(const Operation& operation, UndoStep& step, UndoReport& report) {
    switch (operation.kind) {
        case OperationKind::Moved:
        case OperationKind::Renamed:
        case OperationKind::MovedToErr:
        case OperationKind::Overwritten:
            undoFile(operation, step, report);
            return;
        case OperationKind::FolderRemoved:
            undoFolderRemoved(operation, step, report);
            return;
        case OperationKind::PutBack:
        case OperationKind::Restored:
        case OperationKind::FolderMade:
            break;
    }
    step.outcome = UndoOutcome::Refused;  // an undo's own step, or no kind at all
}

void Sorter::undoFile(const Operation& operation, UndoStep& step, UndoReport& report) {
    if (!isBelowDropFolder(operation.from) || !isBelowDropFolder(operation.to)) {
        step.outcome = UndoOutcome::Refused;
        return;
    }
    const SplitPath to = split(operation.to);
    const SplitPath from = split(operation.from);
    const platform::Folder* toFolder =
        undoFolder(to.folder, false, report, step.outcome, step.error);
    if (toFolder == nullptr) {
        return;
    }
    const platform::FileInfo expected = fileOf(operation);
    const platform::Folder* fromFolder =
        undoFolder(from.folder, false, report, step.outcome, step.error);
    if (fromFolder == nullptr && step.outcome == UndoOutcome::Missing) {
        // Its stray folder has gone since; it is made again only for the very file the pass
        // moved, so a changed or vanished file leaves no new folder behind.
        const std::optional<platform::FileInfo> now = m_fs.fileInfo(*toFolder, to.name);
        if (!now || *now != expected) {
            step.outcome = now || m_fs.entryExists(*toFolder, to.name) ? UndoOutcome::Changed
                                                                       : UndoOutcome::Missing;
            return;
        }
        fromFolder = undoFolder(from.folder, true, report, step.outcome, step.error);
    }
    if (fromFolder == nullptr) {
        return;
    }

    platform::CheckedMove moved = m_fs.moveChecked(
        *toFolder, to.name, platform::MoveCheck{0, expected}, *fromFolder, from.name);
    if (moved.result == platform::MoveResult::Failed && moved.sourceMissing) {
        // An undo killed between the move and its record put this very file back already:
        // it counts as put back, and its replaced file may still have to come back.
        if (const std::optional<platform::FileInfo> back = m_fs.fileInfo(*fromFolder, from.name);
            back && *back == expected) {
            moved.result = platform::MoveResult::Moved;
            moved.file = *back;
        }
    }
    switch (moved.result) {
        case platform::MoveResult::Moved:
            break;
        case platform::MoveResult::DestinationTaken:
            step.outcome = UndoOutcome::PlaceTaken;
            return;
        case platform::MoveResult::SourceChanged:
            step.outcome = UndoOutcome::Changed;
            return;
        case platform::MoveResult::Failed:
            step.outcome = moved.sourceMissing ? UndoOutcome::Missing : UndoOutcome::Failed;
            step.error = moved.error;
            return;
    }
    step.outcome = UndoOutcome::PutBack;
    ++report.putBack;
    m_observer.operationDone(
        operationOf(OperationKind::PutBack, operation.to, operation.from, moved.file));
    std::string heldAt = relativeOf(*fromFolder);
    heldAt += from.name;
    m_heldBack.insert_or_assign(std::move(heldAt), HeldBack{moved.file, false});

    if (operation.kind != OperationKind::Overwritten) {
        return;
    }
    if (operation.keptAt.empty()) {
        step.replaced = UndoOutcome::Missing;  // no trash could take it: it was deleted
        return;
    }
    const platform::RestoreResult restored =
        m_services.restoreFromTrash(operation.keptAt, *toFolder, to.name);
    step.replaced = outcomeOf(restored.outcome);
    if (restored.outcome != platform::RestoreOutcome::Restored) {
        step.error = restored.error;
        return;
    }
    ++report.restored;
    m_observer.operationDone(
        operationOf(OperationKind::Restored, operation.keptAt, operation.to, restored.file));
}

void Sorter::undoFolderRemoved(const Operation& operation, UndoStep& step, UndoReport& report) {
    if (!isBelowDropFolder(operation.from)) {
        step.outcome = UndoOutcome::Refused;
        return;
    }
    if (undoFolder(operation.from, true, report, step.outcome, step.error) != nullptr) {
        step.outcome = UndoOutcome::PutBack;  // made again, or made already for a file
    }
}

const platform::Folder* Sorter::undoFolder(std::string_view relative, bool make, UndoReport& report,
                                           UndoOutcome& outcome, std::error_code& error) {
    if (relative.empty()) {
        return heldDropFolder();
    }
    if (const auto known = m_undoFolders.find(relative); known != m_undoFolders.end()) {
        return &known->second;
    }
    // Level by level from the held drop folder, each level held before the next is looked
    // up in it: a level that is a link or a file stops the way, and nothing is made below it.
    const std::size_t last = relative.rfind('/');
    const platform::Folder* parent =
        last == std::string_view::npos
            ? heldDropFolder()
            : undoFolder(relative.substr(0, last), make, report, outcome, error);
    if (parent == nullptr) {
        return nullptr;
    }
    const std::string_view name =
        last == std::string_view::npos ? relative : relative.substr(last + 1);
    platform::OpenResult opened = m_fs.openFolder(*parent, name);
    bool made = false;
    if (opened.outcome == platform::OpenOutcome::Missing && make) {
        opened = m_fs.makeFolder(*parent, name);
        made = opened.outcome == platform::OpenOutcome::Opened;
    }
    switch (opened.outcome) {
        case platform::OpenOutcome::Opened:
            break;
        case platform::OpenOutcome::Missing:
            outcome = UndoOutcome::Missing;
            return nullptr;
        case platform::OpenOutcome::NotAFolder:
            outcome = UndoOutcome::Refused;
            return nullptr;
        case platform::OpenOutcome::Failed:
            outcome = UndoOutcome::Failed;
            error = opened.error;
            return nullptr;
    }
    const auto [slot, inserted] =
        m_undoFolders.try_emplace(std::string(relative), std::move(opened.folder));
    (void)inserted;
    if (made) {
        ++report.foldersMade;
        Operation folder;
        folder.kind = OperationKind::FolderMade;
        folder.to = relativeOf(slot->second);
        folder.to.pop_back();  // the separator after the last level
        m_observer.operationDone(folder);
    }
    return &slot->second;
}

void Sorter::holdBack(const std::vector<Operation>& putBack) {
    for (const Operation& operation : putBack) {
        if (operation.kind != OperationKind::PutBack || operation.to.empty()) {
            continue;
        }
        m_heldBack.insert_or_assign(operation.to, HeldBack{fileOf(operation), false});
    }
}

}  // namespace sortwick::engine
