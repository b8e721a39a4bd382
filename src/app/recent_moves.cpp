/*
 * Keeps a compact snapshot of the journals for a list of recent moves, newest first. All paths lie
 * end to end in one string, and each record holds only an offset and two lengths into it. read()
 * loads one journal and readAll() merges several by time. setFilter() narrows the rows by name,
 * after which row numbers are positions among the matches; row() and placeOf() translate them
 * through recordOf() before touching a record.
 */
#include "app/recent_moves.h"

#include <limits>

#include "engine/journal.h"
#include "platform/file_system.h"
#include "platform/text_case.h"

namespace sortwick::app {

// An operation without a target is named after its source. Only the last level is kept:
// "Docs/a.txt" gives "a.txt".
std::string nameOf(const engine::Operation& operation) {
    const std::string& path = operation.to.empty() ? operation.from : operation.to;
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

namespace {

// The last level of `path`.
std::string_view lastLevel(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Offsets into the rows' texts are 32-bit: a journal is bounded far below that (100 MB by
// default), and the rows past it, the oldest, are left out rather than misread.
constexpr std::size_t kMaxText = std::numeric_limits<std::uint32_t>::max();

}  // namespace

RecentMoves::RecentMoves() = default;
RecentMoves::~RecentMoves() = default;
RecentMoves::RecentMoves(RecentMoves&&) noexcept = default;
RecentMoves& RecentMoves::operator=(RecentMoves&&) noexcept = default;

// A journal that cannot be opened still gives a usable snapshot: no records, but both folders set
// and the outcome Unreadable.
RecentMoves RecentMoves::read(platform::FileSystem& fileSystem, const std::string& journalFolder,
                              const std::string& dropFolder) {
    RecentMoves moves;
    moves.m_journalFolder = journalFolder;
    moves.m_dropFolder = dropFolder;
    moves.m_folders.push_back(dropFolder);
    engine::JournalReader reader(fileSystem);
    if (!reader.open(journalFolder)) {
        moves.m_outcome = JournalReadOutcome::Unreadable;
        return moves;
    }
    moves.m_skippedRecords = reader.skippedLines();
    moves.m_skippedFiles = reader.skippedFiles();
    moves.m_outcome =
        moves.m_skippedFiles > 0 ? JournalReadOutcome::Partly : JournalReadOutcome::Read;
    const std::size_t count = reader.size();
    moves.m_records.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const engine::Operation operation = reader.newest(i);
        const std::size_t length =
            operation.from.size() + operation.to.size() + operation.keptAt.size();
        // Checked before anything is appended, so the 32-bit casts below cannot lose digits.
        // Stopping here, instead of skipping the one that does not fit, leaves no gap in the
        // middle of the list.
        if (moves.m_text.size() + length > kMaxText) {
            break;
        }
        Record record;
        record.pass = operation.pass;
        record.time = operation.time;
        record.kind = operation.kind;
        // The three texts are appended back to back and only two lengths are stored; the third
        // text ends where the next record starts. With from "a.txt" (5), to "Docs/a.txt" (10) and
        // no keptAt, a record at 0 is followed by one at 15. Changing the order of the appends
        // would break pathsOf().
        record.text = static_cast<std::uint32_t>(moves.m_text.size());
        record.fromLength = static_cast<std::uint32_t>(operation.from.size());
        record.toLength = static_cast<std::uint32_t>(operation.to.size());
        moves.m_text += operation.from;
        moves.m_text += operation.to;
        moves.m_text += operation.keptAt;
        moves.m_records.push_back(record);
    }
    moves.m_records.shrink_to_fit();
    moves.m_text.shrink_to_fit();
    // The state is checked again for each pass, and only those still partly undone are kept, for
    // row() to attach to their moves.
    for (const std::uint64_t pass : reader.partlyUndonePasses()) {
        const engine::UndoProgress progress = reader.undoProgress(pass);
        if (progress.state == engine::UndoState::PartlyUndone) {
            moves.m_partlyUndone.emplace_back(pass, PartlyUndone{progress.putBack, progress.files});
        }
    }
    return moves;
}

// The order of `journals` matters: a journal's position becomes the folder index of its records,
// and the first one supplies the snapshot's own journal and drop folder.
RecentMoves RecentMoves::readAll(platform::FileSystem& fileSystem,
                                 const std::vector<SortedJournal>& journals) {
    std::vector<RecentMoves> each;
    each.reserve(journals.size());
    for (const SortedJournal& journal : journals) {
        each.push_back(read(fileSystem, journal.journalFolder, journal.sortedFolder));
    }
    if (each.size() == 1) {
        return std::move(each.front());
    }
    RecentMoves moves;
    // Record::folder is 16 bits wide, so a longer list could not be indexed; it gives an empty
    // snapshot, as an empty list does.
    if (each.empty() || each.size() > std::numeric_limits<std::uint16_t>::max()) {
        return moves;
    }
    moves.m_journalFolder = journals.front().journalFolder;
    moves.m_dropFolder = journals.front().sortedFolder;
    // Unreadable is reported only if no journal could be opened. One unreadable journal among
    // three makes the whole Partly, and the records of the other two are still shown.
    std::size_t unreadable = 0;
    std::size_t count = 0;
    for (RecentMoves& one : each) {
        moves.m_folders.push_back(one.m_dropFolder);
        moves.m_skippedRecords += one.m_skippedRecords;
        moves.m_skippedFiles += one.m_skippedFiles;
        unreadable += one.m_outcome == JournalReadOutcome::Unreadable ? 1 : 0;
        if (one.m_outcome != JournalReadOutcome::Read) {
            moves.m_outcome = JournalReadOutcome::Partly;
        }
        count += one.m_records.size();
        moves.m_partlyUndone.insert(moves.m_partlyUndone.end(), one.m_partlyUndone.begin(),
                                    one.m_partlyUndone.end());
    }
    if (unreadable == each.size()) {
        moves.m_outcome = JournalReadOutcome::Unreadable;
    }
    moves.m_records.reserve(count);
    // Each snapshot is newest first already: the newest of their next records goes next.
    std::vector<std::size_t> next(each.size(), 0);
    for (;;) {
        // each.size() stands for "none chosen yet"; if it is still there after the loop, all
        // snapshots are used up. On equal times the higher pass goes first, and on equal passes
        // the earlier journal: (time 50, pass 7) in journal 0 yields to (50, 9) in journal 1, but
        // not to (50, 7).
        std::size_t chosen = each.size();
        for (std::size_t i = 0; i < each.size(); ++i) {
            if (next[i] >= each[i].m_records.size()) {
                continue;
            }
            const Record& candidate = each[i].m_records[next[i]];
            if (chosen == each.size()) {
                chosen = i;
                continue;
            }
            const Record& best = each[chosen].m_records[next[chosen]];
            if (candidate.time > best.time ||
                (candidate.time == best.time && candidate.pass > best.pass)) {
                chosen = i;
            }
        }
        if (chosen == each.size()) {
            break;
        }
        const std::size_t index = next[chosen]++;
        const RecentMoves& from = each[chosen];
        Record record = from.m_records[index];
        // The end is looked up in the record's own snapshot, before merging changes its
        // neighbours. The three texts are copied as one block, so the stored lengths stay right
        // and only the offset needs rewriting.
        const std::size_t end =
            index + 1 < from.m_records.size() ? from.m_records[index + 1].text : from.m_text.size();
        const std::size_t length = end - record.text;
        if (moves.m_text.size() + length > kMaxText) {
            break;
        }
        // Saved first, because the next line replaces the old offset that the append still needs.
        const std::size_t start = record.text;
        record.text = static_cast<std::uint32_t>(moves.m_text.size());
        record.folder = static_cast<std::uint16_t>(chosen);
        moves.m_text.append(from.m_text, start, length);
        moves.m_records.push_back(record);
    }
    moves.m_text.shrink_to_fit();
    return moves;
}

std::size_t RecentMoves::total() const { return m_records.size(); }

std::size_t RecentMoves::size() const { return m_filter.empty() ? total() : m_matches.size(); }

// `row` has to be below size(); nothing here checks it.
std::size_t RecentMoves::recordOf(std::size_t row) const {
    return m_filter.empty() ? row : m_matches[row];
}

// The views point into m_text, so they hold only while this snapshot lives and its text is
// unchanged. For a record at 15 with lengths 5 and 10 and the next one at 42, keptAt starts at 30
// and is 12 long.
RecentMoves::Paths RecentMoves::pathsOf(std::size_t record) const {
    const Record& at = m_records[record];
    const std::size_t end =
        record + 1 < m_records.size() ? m_records[record + 1].text : m_text.size();
    const std::string_view text(m_text);
    Paths paths;
    paths.from = text.substr(at.text, at.fromLength);
    paths.to = text.substr(at.text + at.fromLength, at.toLength);
    const std::size_t kept = at.text + at.fromLength + at.toLength;
    paths.keptAt = text.substr(kept, end - kept);
    return paths;
}

std::string_view RecentMoves::nameOf(std::size_t record) const {
    const Paths paths = pathsOf(record);
    return lastLevel(paths.to.empty() ? paths.from : paths.to);
}

RecentMove RecentMoves::row(std::size_t row) const {
    const std::size_t record = recordOf(row);
    const Record& at = m_records[record];
    const Paths paths = pathsOf(record);
    RecentMove move;
    move.kind = at.kind;
    move.time = at.time;
    move.pass = at.pass;
    move.name = std::string(lastLevel(paths.to.empty() ? paths.from : paths.to));
    move.from = std::string(paths.from);
    move.to = std::string(paths.to);
    move.keptAt = std::string(paths.keptAt);
    move.folder = m_folders.empty() ? m_dropFolder : m_folders[at.folder];
    // Undo steps are left unmarked; the mark belongs to the moves of the pass that was partly
    // undone.
    if (!engine::isUndoStep(move.kind)) {
        for (const auto& [pass, part] : m_partlyUndone) {
            if (pass == move.pass) {
                move.partlyUndone = part;
            }
        }
    }
    return move;
}

// Matches names only, not folders, and ignores case by comparing upper case with upper case. The
// upper-case names are built at the first filter and reused by later ones, so typing on does not
// convert them again.
void RecentMoves::setFilter(std::string_view text) {
    if (text == m_filter) {
        return;
    }
    m_filter = std::string(text);
    m_matches.clear();
    if (m_filter.empty()) {
        m_matches.shrink_to_fit();
        return;
    }
    const std::size_t count = total();
    // One start more than there are names, so that each name ends where the next begins, the last
    // included: "A.TXT" and "B.PDF" give 0, 5 and 10. A name left out for length gets an empty
    // slice, which keeps the indexes in step with the records.
    if (m_nameStarts.size() != count + 1) {
        m_names.clear();
        m_nameStarts.clear();
        m_nameStarts.reserve(count + 1);
        for (std::size_t i = 0; i < count; ++i) {
            m_nameStarts.push_back(static_cast<std::uint32_t>(m_names.size()));
            // Upper case can be longer (ß becomes SS): a name past the bound matches nothing.
            const std::string upper = platform::upperCase(nameOf(i));
            if (m_names.size() + upper.size() <= kMaxText) {
                m_names += upper;
            }
        }
        m_nameStarts.push_back(static_cast<std::uint32_t>(m_names.size()));
        m_names.shrink_to_fit();
    }
    const std::string wanted = platform::upperCase(m_filter);
    const std::string_view names(m_names);
    // Going through the records in order keeps the matches newest first too.
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view name =
            names.substr(m_nameStarts[i], m_nameStarts[i + 1] - m_nameStarts[i]);
        if (name.find(wanted) != std::string_view::npos) {
            m_matches.push_back(static_cast<std::uint32_t>(i));
        }
    }
}

// Gives the full path of a row's file, or nullopt if the folder is unknown or the recorded path
// does not lie below it. That check comes before the join, so no path leading elsewhere is built.
// Whether the file is still there is not looked at.
std::optional<std::string> RecentMoves::placeOf(std::size_t row) const {
    const std::size_t record = recordOf(row);
    const std::string& folder =
        m_folders.empty() ? m_dropFolder : m_folders[m_records[record].folder];
    if (folder.empty()) {
        return std::nullopt;
    }
    const Paths paths = pathsOf(record);
    const std::string_view relative = paths.to.empty() ? paths.from : paths.to;
    if (!engine::isBelowDropFolder(relative)) {
        return std::nullopt;
    }
    std::string place = folder;
    // A folder such as a drive's root may already end in a separator, which must not be doubled.
    if (place.back() != platform::kSeparator) {
        place += platform::kSeparator;
    }
    // Recorded paths use "/" between levels; where the separator is a backslash, "Docs/a.txt"
    // becomes "Docs\a.txt".
    for (const char c : relative) {
        place += c == '/' ? platform::kSeparator : c;
    }
    return place;
}

}  // namespace sortwick::app
