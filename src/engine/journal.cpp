#include "engine/journal.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <limits>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "held_back_file.h"
#include "journal_record.h"

namespace sortwick::engine {

namespace {

using platform::kSeparator;

constexpr std::string_view kPrefix = "journal-";
constexpr std::string_view kSuffix = ".log";
// Written even before the flush interval has passed once this much is buffered, which bounds
// the memory a long pass takes and what a crash can cost.
constexpr std::size_t kBufferBytes = 1024 * 1024;

std::string withSeparator(std::string folder) {
    if (folder.empty() || (folder.back() != kSeparator && folder.back() != '/')) {
        folder += kSeparator;
    }
    return folder;
}

// The number of a journal file named "journal-<digits>.log"; nothing for any other name.
std::optional<std::uint64_t> numberOf(std::string_view name) {
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) {
        return std::nullopt;
    }
    name.remove_prefix(kPrefix.size());
    name.remove_suffix(kSuffix.size());
    std::uint64_t number = 0;
    const char* end = name.data() + name.size();
    const auto result = std::from_chars(name.data(), end, number);
    if (name.empty() || result.ec != std::errc() || result.ptr != end) {
        return std::nullopt;
    }
    return number;
}

// Ten digits at least, so that a listing sorted by name is in order too.
std::string nameOf(std::uint64_t number) {
    std::string digits = std::to_string(number);
    if (digits.size() < 10) {
        digits.insert(0, 10 - digits.size(), '0');
    }
    return std::string(kPrefix) + digits + std::string(kSuffix);
}

// The numbers of the journal files in `folder`, in order.
std::vector<std::uint64_t> journalFiles(platform::FileSystem& fileSystem, const std::string& folder,
                                        bool& listed) {
    std::vector<platform::Entry> entries;
    listed = !fileSystem.listFolder(folder, entries);
    std::vector<std::uint64_t> numbers;
    for (const platform::Entry& entry : entries) {
        if (entry.kind == platform::EntryKind::File) {
            if (const auto number = numberOf(entry.name)) {
                numbers.push_back(*number);
            }
        }
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

std::int64_t secondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A header is far shorter than this; a first line that is longer is no header of ours.
constexpr std::size_t kHeaderBytes = 4096;
// The side file checks this many bytes before its place (fewer in a shorter file).
constexpr std::size_t kCheckBytes = 64;

// The text of the journal file at `path` within `limit` bytes (and a header's more): the
// whole file when it fits, else its header line followed by the newest whole lines that fit,
// so that a file of any size costs at most `limit` of memory. `cut` tells which.
std::error_code readBounded(platform::FileSystem& fileSystem, const std::string& path,
                            std::size_t limit, std::string& text, bool& cut) {
    std::string tail;
    std::uint64_t before = 0;
    // A byte more than the limit: when it is a line feed, the line after it is whole.
    if (const std::error_code read = fileSystem.readFileEnd(path, limit + 1, tail, before)) {
        return read;
    }
    cut = before > 0;
    if (!cut) {
        text = std::move(tail);
        return {};
    }
    std::string start;
    if (const std::error_code read = fileSystem.readFileStart(path, kHeaderBytes, start)) {
        return read;
    }
    const std::size_t headerEnd = start.find('\n');
    const std::size_t firstWhole = tail.find('\n');
    text.clear();
    if (headerEnd == std::string::npos || firstWhole == std::string::npos) {
        // No header, or not one line ends in what fits: no record can be read.
        if (headerEnd != std::string::npos) {
            text.assign(start, 0, headerEnd + 1);
        }
        return {};
    }
    text.reserve(headerEnd + 1 + tail.size() - firstWhole - 1);
    text.append(start, 0, headerEnd + 1);
    text.append(tail, firstWhole + 1);
    return {};
}

// What the newest journal file tells the writer.
struct FileLook {
    bool readable = false;
    bool ours = false;  // its header is of this format
    std::uint64_t lastPass = 0;
    bool hasRecords = false;
    bool endsLine = true;  // empty or ending in a line feed
};

FileLook look(std::string_view text) {
    FileLook found;
    found.readable = true;
    found.endsLine = text.empty() || text.back() == '\n';
    const std::size_t headerEnd = text.find('\n');
    if (headerEnd == std::string_view::npos) {
        return found;
    }
    const auto headerContent = journal::checkedContent(text.substr(0, headerEnd));
    const journal::Header header =
        headerContent ? journal::parseHeader(*headerContent) : journal::Header{};
    if (header.kind != journal::HeaderKind::Ours) {
        return found;
    }
    found.ours = true;
    found.lastPass = header.lastPass;
    std::size_t at = headerEnd + 1;
    while (at < text.size()) {
        // A last line whose checksum matches lacks only its line feed: the readers count its
        // record, so its pass id is taken too.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        if (const auto content = journal::checkedContent(text.substr(at, end - at))) {
            if (const auto head = journal::checkRecord(*content)) {
                found.lastPass = std::max(found.lastPass, head->pass);
                found.hasRecords = true;
            }
        }
        at = end + 1;
    }
    return found;
}

// The journal file at `path` held for appending; nothing when it cannot be opened (`status`
// tells why).
std::shared_ptr<platform::AppendFile> openAppending(const std::string& path,
                                                    platform::Status& status) {
    platform::AppendFile file = platform::AppendFile::open(path, status);
    if (!file.isOpen()) {
        return nullptr;
    }
    return std::make_shared<platform::AppendFile>(std::move(file));
}

// The header of the journal file whose text begins `text`, and where its first record
// begins; nothing when the first line is no header of this format.
std::optional<std::pair<journal::Header, std::size_t>> oursHeader(std::string_view text) {
    const std::size_t headerEnd = text.find('\n');
    if (headerEnd == std::string_view::npos) {
        return std::nullopt;
    }
    const auto content = journal::checkedContent(text.substr(0, headerEnd));
    const journal::Header header = content ? journal::parseHeader(*content) : journal::Header{};
    if (header.kind != journal::HeaderKind::Ours) {
        return std::nullopt;
    }
    return std::pair{header, headerEnd + 1};
}

// Writes the side file `text` at `path`. One that cannot be written costs only time: the
// next start reads more of the journal.
void writeHeldBackFile(platform::FileSystem& fileSystem, const std::string& path,
                       const std::string& text) {
    if (!fileSystem.entryExists(path)) {
        // Made first as the journal's files are, for the user alone: the atomic write keeps
        // the mode of the file it replaces.
        platform::Status ignored;
        (void)platform::AppendFile::open(path, ignored);
    }
    (void)fileSystem.writeFileAtomic(path, text);
}

}  // namespace

bool isUndoStep(OperationKind kind) {
    return kind == OperationKind::PutBack || kind == OperationKind::Restored ||
           kind == OperationKind::FolderMade;
}

Journal::Journal(platform::FileSystem& fileSystem, JournalLimits limits)
    : m_fileSystem(fileSystem), m_limits(limits) {}

Journal::~Journal() {
    std::lock_guard lock(m_mutex);
    writeBufferLocked();
    syncLocked();
    if (const std::optional<std::string> text = heldBackDueLocked()) {
        writeHeldBackFile(m_fileSystem, m_folder + std::string(journal::kHeldBackFileName), *text);
    }
}

bool Journal::open(const std::string& folder) {
    std::lock_guard lock(m_mutex);
    m_unrecorded = 0;
    return openLocked(folder, true);
}

bool Journal::retry() {
    std::lock_guard lock(m_mutex);
    if (m_writable) {
        return true;
    }
    // The put-back files known before the failure stay: what went unrecorded meanwhile only
    // makes them a few more than the journal tells, which holds back rather than sorts.
    if (m_folder.empty() || !openLocked(m_folder, false)) {
        return false;
    }
    if (m_unrecorded > 0) {
        // What went unrecorded is said in the journal, so that no undo reaches past it unsaid;
        // written and synced at once, which also tells whether there is room again.
        const std::uint64_t lost = m_unrecorded;
        journal::appendMarkLine(++m_lastPass, secondsNow(), journal::Mark::Unrecorded, lost,
                                m_buffer);
        writeBufferLocked();
        syncLocked();
        if (!m_writable) {
            return false;
        }
        m_unrecorded -= std::min(m_unrecorded, lost);
    }
    return true;
}

std::uint64_t Journal::unrecorded() const {
    std::lock_guard lock(m_mutex);
    return m_unrecorded;
}

bool Journal::openLocked(const std::string& folder, bool readHeld) {
    writeBufferLocked();
    syncLocked();
    m_file.reset();
    m_writable = false;
    m_failure = platform::Status{};
    m_files.clear();
    m_buffer.clear();
    m_heldBuffered.clear();
    m_lineOpen = false;
    m_fileHasRecords = false;
    m_unsynced = false;
    m_nextNumber = 1;
    m_lastBytes.clear();
    m_folder = withSeparator(folder);

    if (!m_fileSystem.folderExists(m_folder)) {
        const std::error_code made = m_fileSystem.createFolder(m_folder);
        if (made && !m_fileSystem.folderExists(m_folder)) {
            m_failure = platform::Status::of(made);
            return false;
        }
    }
    // A folder that cannot be listed shows no files; opening the first one then tells why.
    bool listed = false;
    const std::vector<std::uint64_t> numbers = journalFiles(m_fileSystem, m_folder, listed);
    for (const std::uint64_t number : numbers) {
        if (const auto info = platform::regularFileInfo(pathOf(number))) {
            m_files.push_back({number, info->size, info->modified});
        }
    }
    if (!numbers.empty()) {
        m_nextNumber = numbers.back() + 1;
    }

    NewestFile newest;
    if (readHeld) {
        m_held.clear();
        m_heldUnknown = false;
        m_heldBackSize = 0;
        if (!resumeHeldLocked(newest)) {
            lookAtNewestLocked(newest);
            readHeldLocked();
        }
    } else {
        lookAtNewestLocked(newest);
    }
    if (trimLocked()) {
        // The place the side file names is gone with the records cut: it is due again.
        m_sinceHeldBack = 0;
        for (const StoredFile& file : m_files) {
            m_sinceHeldBack += file.size;
        }
    }
    const std::int64_t now = secondsNow();
    const bool goOn = !m_files.empty() && newest.ours && m_files.back().size < m_limits.fileBytes &&
                      m_files.back().modified >= now - m_limits.maxAge.count();
    m_lastWrite = std::chrono::steady_clock::now();
    if (!goOn) {
        return beginFileLocked();
    }
    pruneLocked(now, true);
    platform::Status opened;
    m_file = openAppending(pathOf(m_files.back().number), opened);
    if (!m_file) {
        m_failure = std::move(opened);
        return false;
    }
    m_writable = true;
    m_lineOpen = !newest.endsLine;
    m_fileHasRecords = newest.hasRecords;
    std::uint64_t before = 0;
    if (m_fileSystem.readFileEnd(pathOf(m_files.back().number), kCheckBytes, m_lastBytes, before) ||
        before + m_lastBytes.size() != m_files.back().size) {
        m_lastBytes.clear();  // no side file until the next write tells the file's end
    }
    return true;
}

void Journal::lookAtNewestLocked(NewestFile& newest) {
    // The newest file with a header of this format holds the greatest pass id: its header
    // has the greatest one before it and its records every later one.
    for (auto file = m_files.rbegin(); file != m_files.rend(); ++file) {
        std::string text;
        bool cut = false;
        // A file past the size of one is never appended to again: its newest part tells the
        // greatest pass id, as ids only grow.
        if (readBounded(m_fileSystem, pathOf(file->number),
                        static_cast<std::size_t>(m_limits.fileBytes), text, cut)) {
            continue;
        }
        const FileLook found = look(text);
        if (file == m_files.rbegin()) {
            newest = {found.ours, found.hasRecords, found.endsLine || cut};
        }
        if (found.ours) {
            m_lastPass = std::max(m_lastPass, found.lastPass);
            break;
        }
    }
}

bool Journal::resumeHeldLocked(NewestFile& newest) {
    std::string saved;
    if (m_fileSystem.readFile(m_folder + std::string(journal::kHeldBackFileName), saved)) {
        return false;  // none yet (or unreadable): the journal is read whole
    }
    std::optional<journal::HeldBackState> state = journal::decodeHeldBack(saved);
    if (!state) {
        return false;
    }
    const auto place = std::find_if(m_files.begin(), m_files.end(), [&](const StoredFile& file) {
        return file.number == state->file;
    });
    if (place == m_files.end() || state->checkLength == 0 || state->checkLength > kCheckBytes ||
        state->offset > place->size || state->checkLength > state->offset) {
        return false;
    }
    // What follows the place: the rest of its file, its last bytes before it first, which
    // must be those the side file saw; then every newer file whole.
    struct Tail {
        std::uint64_t number = 0;
        std::string text;
        std::size_t start = 0;
    };
    std::vector<Tail> tails;
    {
        Tail rest{place->number, {}, static_cast<std::size_t>(state->checkLength)};
        std::uint64_t before = 0;
        if (m_fileSystem.readFileEnd(
                pathOf(place->number),
                static_cast<std::size_t>(place->size - state->offset + state->checkLength),
                rest.text, before) ||
            before != state->offset - state->checkLength || rest.text.size() < rest.start) {
            return false;
        }
        const std::string_view check = std::string_view(rest.text).substr(0, rest.start);
        if (check.back() != '\n' || journal::crc32(check) != state->checkCrc) {
            return false;  // rewritten since, or another file of that number
        }
        tails.push_back(std::move(rest));
    }
    for (auto file = std::next(place); file != m_files.end(); ++file) {
        Tail whole{file->number, {}, 0};
        bool cut = false;
        if (readBounded(m_fileSystem, pathOf(file->number),
                        static_cast<std::size_t>(m_limits.fileBytes), whole.text, cut) ||
            cut) {
            return false;  // what it holds is not known whole
        }
        tails.push_back(std::move(whole));
    }
    std::string header;
    if (std::next(place) == m_files.end() &&
        m_fileSystem.readFileStart(pathOf(place->number), kHeaderBytes, header)) {
        return false;
    }

    // Nothing fails from here on.
    std::uint64_t lastPass = state->lastPass;
    for (journal::HeldLine& held : state->held) {
        // A record of a file deleted since is no longer in the journal, and holds nothing.
        const bool kept = std::any_of(m_files.begin(), m_files.end(), [&](const StoredFile& file) {
            return file.number == held.file;
        });
        const auto content =
            journal::checkedContent(std::string_view(held.line).substr(0, held.line.size() - 1));
        std::optional<Operation> record = content ? journal::parseRecord(*content) : std::nullopt;
        if (kept && record) {
            m_held.insert_or_assign(std::move(record->to),
                                    Held{held.file, ++m_heldOrder, std::move(held.line)});
        }
    }
    m_sinceHeldBack = 0;
    bool placeHasRecords = false;
    for (const Tail& tail : tails) {
        const std::string_view text = tail.text;
        std::size_t at = tail.start;
        if (tail.number != place->number) {
            const auto ours = oursHeader(text);
            if (!ours) {
                continue;  // a file of another format, which the readers leave out too
            }
            lastPass = std::max(lastPass, ours->first.lastPass);
            at = ours->second;
        }
        m_sinceHeldBack += text.size() - tail.start;
        while (at < text.size()) {
            const std::size_t end = std::min(text.find('\n', at), text.size());
            const std::string_view line = text.substr(at, end - at);
            const auto content = journal::checkedContent(line);
            const auto head = content ? journal::checkRecord(*content) : std::nullopt;
            if (head) {
                lastPass = std::max(lastPass, head->pass);
                placeHasRecords = placeHasRecords || tail.number == place->number;
            }
            if (head && !head->mark && (head->kind == OperationKind::PutBack || !m_held.empty())) {
                if (const std::optional<Operation> record = journal::parseRecord(*content)) {
                    noteHeldLocked(*record, std::string(line) + '\n', tail.number);
                }
            }
            at = end + 1;
        }
    }
    if (tails.size() == 1) {
        const auto ours = oursHeader(header);
        newest.ours = ours.has_value();
        newest.hasRecords = placeHasRecords || (ours && state->offset > ours->second);
        newest.endsLine = tails.front().text.back() == '\n';
    } else {
        const FileLook found = look(tails.back().text);
        newest = {found.ours, found.hasRecords, found.endsLine};
    }
    m_lastPass = std::max(m_lastPass, lastPass);
    m_heldBackSize = saved.size();
    return true;
}

void Journal::readHeldLocked() {
    JournalReader reader(m_fileSystem, m_limits.totalBytes);
    // A folder that cannot be listed holds nothing known: no side file says otherwise.
    m_heldUnknown = !reader.open(m_folder) || reader.unreadableFiles() > 0;
    for (const std::size_t index : reader.stillPutBackIndexes()) {
        Operation record = reader.at(index);
        std::string line;
        journal::appendRecordLine(record, line);
        m_held.insert_or_assign(std::move(record.to),
                                Held{reader.fileNumberOf(index), ++m_heldOrder, std::move(line)});
    }
    m_sinceHeldBack = 0;
    for (const StoredFile& file : m_files) {
        m_sinceHeldBack += file.size;
    }
}

void Journal::noteHeldLocked(const Operation& operation, std::string line, std::uint64_t file) {
    // As stillPutBack() reads the journal: a put-back file is held at the place it went back
    // to until a pass moves a file from there.
    if (operation.kind == OperationKind::PutBack) {
        m_held.insert_or_assign(operation.to, Held{file, ++m_heldOrder, std::move(line)});
    } else if (!m_held.empty() && operation.kind != OperationKind::FolderRemoved &&
               !isUndoStep(operation.kind)) {
        m_held.erase(operation.from);
    }
}

std::vector<Operation> Journal::stillPutBack() const {
    std::lock_guard lock(m_mutex);
    std::vector<const Held*> held;
    held.reserve(m_held.size());
    for (const auto& [place, entry] : m_held) {
        held.push_back(&entry);
    }
    std::sort(held.begin(), held.end(),
              [](const Held* a, const Held* b) { return a->order < b->order; });
    std::vector<Operation> records;
    records.reserve(held.size());
    for (const Held* entry : held) {
        const auto content = journal::checkedContent(
            std::string_view(entry->line).substr(0, entry->line.size() - 1));
        if (std::optional<Operation> record =
                content ? journal::parseRecord(*content) : std::nullopt) {
            records.push_back(std::move(*record));
        }
    }
    return records;
}

std::optional<std::string> Journal::heldBackDueLocked() {
    // The side file names the journal's end, which must be a line's end already written.
    if (!m_writable || m_heldUnknown || m_lineOpen || !m_buffer.empty() || m_files.empty() ||
        m_lastBytes.empty() || m_lastBytes.back() != '\n' ||
        m_sinceHeldBack <= std::max(m_limits.heldBackBytes, m_heldBackSize)) {
        return std::nullopt;
    }
    journal::HeldBackState state;
    state.file = m_files.back().number;
    state.offset = m_files.back().size;
    state.checkLength = m_lastBytes.size();
    state.checkCrc = journal::crc32(m_lastBytes);
    state.lastPass = std::max(m_lastPass, m_appendedPass);
    std::vector<const Held*> held;
    held.reserve(m_held.size());
    for (const auto& [place, entry] : m_held) {
        if (entry.file != 0) {  // 0: lost with a write that failed
            held.push_back(&entry);
        }
    }
    std::sort(held.begin(), held.end(),
              [](const Held* a, const Held* b) { return a->order < b->order; });
    state.held.reserve(held.size());
    for (const Held* entry : held) {
        state.held.push_back({entry->file, entry->line});
    }
    std::string text = journal::encodeHeldBack(state);
    m_sinceHeldBack = 0;
    m_heldBackSize = text.size();
    return text;
}

bool Journal::writable() const {
    std::lock_guard lock(m_mutex);
    return m_writable;
}

platform::Status Journal::failure() const {
    std::lock_guard lock(m_mutex);
    return m_failure;
}

std::string Journal::folder() const {
    std::lock_guard lock(m_mutex);
    return m_folder;
}

std::uint64_t Journal::nextPassId() {
    std::lock_guard lock(m_mutex);
    return ++m_lastPass;
}

void Journal::appendNow(Operation operation, std::uint64_t pass) {
    operation.pass = pass;
    operation.time = secondsNow();
    append(operation);
}

void Journal::append(const Operation& operation) {
    std::lock_guard lock(m_mutex);
    if (!m_writable) {
        ++m_unrecorded;
        return;
    }
    const std::size_t start = m_buffer.size();
    journal::appendRecordLine(operation, m_buffer);
    m_appendedPass = std::max(m_appendedPass, operation.pass);
    if (operation.kind == OperationKind::PutBack) {
        // Its file is known once it is written.
        noteHeldLocked(operation, m_buffer.substr(start), 0);
        m_heldBuffered.emplace_back(operation.to, m_buffer.size());
    } else {
        noteHeldLocked(operation, {}, 0);
    }
    if (m_limits.flushInterval.count() == 0 || m_buffer.size() >= kBufferBytes ||
        std::chrono::steady_clock::now() - m_lastWrite >= m_limits.flushInterval) {
        writeBufferLocked();
    }
}

void Journal::appendUndoMark(std::uint64_t pass, UndoMark mark) {
    std::lock_guard lock(m_mutex);
    if (!m_writable) {
        return;
    }
    m_appendedPass = std::max(m_appendedPass, pass);
    journal::appendMarkLine(
        pass, secondsNow(),
        mark == UndoMark::Begun ? journal::Mark::UndoBegun : journal::Mark::UndoEnded, 0, m_buffer);
    if (m_limits.flushInterval.count() == 0 || m_buffer.size() >= kBufferBytes ||
        std::chrono::steady_clock::now() - m_lastWrite >= m_limits.flushInterval) {
        writeBufferLocked();
    }
}

void Journal::flush() {
    std::lock_guard lock(m_mutex);
    writeBufferLocked();
}

void Journal::sync() {
    std::shared_ptr<platform::AppendFile> file;
    {
        std::lock_guard lock(m_mutex);
        writeBufferLocked();
        if (!m_writable) {
            return;
        }
        if (m_unsynced) {
            m_unsynced = false;
            file = m_file;
        }
    }
    // The wait for the disk is outside the lock, so the other threads' calls (the window's
    // look at writable(), say) never wait for it. The file is held here, so a rotation
    // meanwhile closes only the journal's hold on it.
    if (file) {
        const platform::Status synced = file->sync();
        if (!synced.ok()) {
            std::lock_guard lock(m_mutex);
            if (m_file == file && m_writable) {
                failLocked(synced);
            }
            return;
        }
    }
    writeHeldBackWhenDue();
}

void Journal::writeHeldBackWhenDue() {
    std::optional<std::string> text;
    std::string path;
    {
        std::lock_guard lock(m_mutex);
        text = heldBackDueLocked();
        path = m_folder + std::string(journal::kHeldBackFileName);
    }
    // Written after the journal is on the disk, so the place it names is there after a
    // crash. Two written at once are both right: each tells the state at its own place.
    if (text) {
        writeHeldBackFile(m_fileSystem, path, *text);
    }
}

void Journal::writeBufferLocked() {
    m_lastWrite = std::chrono::steady_clock::now();
    if (!m_writable || m_buffer.empty()) {
        return;
    }
    std::string_view rest = m_buffer;
    std::size_t heldDone = 0;  // of m_heldBuffered
    while (!rest.empty()) {
        if (m_lineOpen) {
            // The file ends in a line torn by a crash: ending it keeps the next record whole.
            if (const platform::Status ended = m_file->append("\n"); !ended.ok()) {
                failLocked(ended);
                return;
            }
            m_files.back().size += 1;
            m_lineOpen = false;
            m_lastBytes += '\n';
        }
        StoredFile& current = m_files.back();
        const std::uint64_t room =
            m_limits.fileBytes > current.size ? m_limits.fileBytes - current.size : 0;
        std::size_t take = rest.size();
        if (take > room) {
            const std::size_t lastEnd = rest.substr(0, static_cast<std::size_t>(room)).rfind('\n');
            if (lastEnd != std::string_view::npos) {
                take = lastEnd + 1;
            } else if (!m_fileHasRecords) {
                take = rest.find('\n') + 1;  // a record longer than a file goes whole, alone
            } else {
                if (!beginFileLocked()) {
                    return;
                }
                continue;
            }
        }
        const std::string_view chunk = rest.substr(0, take);
        if (const platform::Status written = m_file->append(chunk); !written.ok()) {
            // Part of it may be in the file: a torn line, which readers skip.
            failLocked(written);
            return;
        }
        current.size += take;
        current.modified = secondsNow();
        m_fileHasRecords = true;
        m_unsynced = true;
        m_sinceHeldBack += take;
        m_lastBytes.append(chunk.substr(chunk.size() - std::min(chunk.size(), kCheckBytes)));
        m_lastBytes.erase(0, m_lastBytes.size() - std::min(m_lastBytes.size(), kCheckBytes));
        rest.remove_prefix(take);
        // The put-back records in this part are in this file.
        const std::size_t written = m_buffer.size() - rest.size();
        for (; heldDone < m_heldBuffered.size() && m_heldBuffered[heldDone].second <= written;
             ++heldDone) {
            if (const auto held = m_held.find(m_heldBuffered[heldDone].first);
                held != m_held.end()) {
                held->second.file = current.number;
            }
        }
    }
    m_buffer.clear();
    m_heldBuffered.clear();
}

void Journal::syncLocked() {
    if (!m_writable || !m_unsynced) {
        return;
    }
    m_unsynced = false;
    if (const platform::Status synced = m_file->sync(); !synced.ok()) {
        failLocked(synced);
    }
}

bool Journal::beginFileLocked() {
    syncLocked();
    if (!m_failure.ok()) {
        return false;
    }
    m_file.reset();
    m_writable = false;
    const std::int64_t now = secondsNow();
    pruneLocked(now, false);
    const std::uint64_t number = m_nextNumber++;
    platform::Status opened;
    m_file = openAppending(pathOf(number), opened);
    if (!m_file) {
        failLocked(std::move(opened));
        return false;
    }
    const std::string header = journal::headerLine(m_lastPass);
    if (platform::Status written = m_file->append(header); !written.ok()) {
        failLocked(std::move(written));
        return false;
    }
    m_files.push_back({number, header.size(), now});
    m_sinceHeldBack += header.size();
    m_lastBytes.assign(header, header.size() - std::min(header.size(), kCheckBytes));
    m_writable = true;
    m_lineOpen = false;
    m_fileHasRecords = false;
    m_unsynced = true;
    return true;
}

bool Journal::trimLocked() {
    // What the other files may hold with the file being written counted as full.
    const std::uint64_t keep = m_limits.totalBytes > m_limits.fileBytes
                                   ? m_limits.totalBytes - m_limits.fileBytes
                                   : m_limits.totalBytes;
    // Newest first: the first file past the bound takes all the room there is, and the
    // older ones are deleted whole by the pruning after.
    for (auto file = m_files.rbegin(); file != m_files.rend(); ++file) {
        if (file->size <= keep) {
            continue;
        }
        const std::string path = pathOf(file->number);
        std::string text;
        bool cut = false;
        if (readBounded(m_fileSystem, path, static_cast<std::size_t>(keep), text, cut) || !cut) {
            return false;
        }
        const std::size_t headerEnd = text.find('\n');
        const auto content = journal::checkedContent(std::string_view(text).substr(0, headerEnd));
        if (headerEnd == std::string::npos || !content ||
            journal::parseHeader(*content).kind != journal::HeaderKind::Ours) {
            return false;  // not a file of ours to rewrite: the pruning deletes it whole
        }
        // Its newest records go on in a file of the same number; the older ones, which the
        // bound no longer keeps, go. On failure the file stays whole, and the pruning may
        // delete it.
        if (m_fileSystem.writeFileAtomic(path, text)) {
            return false;
        }
        file->size = text.size();
        file->modified = secondsNow();
        return true;
    }
    return false;
}

void Journal::pruneLocked(std::int64_t now, bool keepNewest) {
    const std::size_t deletable = m_files.size() - (keepNewest && !m_files.empty() ? 1 : 0);
    // The file being written, or about to be begun, is counted as full.
    std::uint64_t total = m_limits.fileBytes;
    for (std::size_t index = 0; index < deletable; ++index) {
        total += m_files[index].size;
    }
    std::size_t dropped = 0;
    while (dropped < deletable && (total > m_limits.totalBytes ||
                                   m_files[dropped].modified < now - m_limits.maxAge.count())) {
        // A file that cannot be deleted is left alone and no longer counted: the journal
        // never deletes anything but its own whole files, and keeps working either way.
        if (!m_fileSystem.removeFile(pathOf(m_files[dropped].number))) {
            // Its records are gone, and the files they held back are let go, as a reader
            // of the journal would no longer find them.
            std::erase_if(m_held, [number = m_files[dropped].number](const auto& held) {
                return held.second.file == number;
            });
        }
        total -= m_files[dropped].size;
        ++dropped;
    }
    m_files.erase(m_files.begin(), m_files.begin() + static_cast<std::ptrdiff_t>(dropped));
}

void Journal::failLocked(platform::Status status) {
    m_writable = false;
    m_failure = std::move(status);
    m_heldBuffered.clear();
    // The records still buffered are lost (or torn on disk); the marks among them count too,
    // which errs on the side of saying more went unrecorded.
    m_unrecorded += static_cast<std::uint64_t>(std::count(m_buffer.begin(), m_buffer.end(), '\n'));
    m_buffer.clear();
    m_file.reset();
}

std::string Journal::pathOf(std::uint64_t number) const { return m_folder + nameOf(number); }

JournalReader::JournalReader(platform::FileSystem& fileSystem, std::uint64_t maxBytes)
    : m_fileSystem(fileSystem), m_maxBytes(maxBytes) {}

bool JournalReader::open(const std::string& folder) {
    m_texts.clear();
    m_numbers.clear();
    m_records.clear();
    m_undos.clear();
    m_gaps.clear();
    m_skippedLines = 0;
    m_skippedFiles = 0;
    m_unreadableFiles = 0;
    const std::string base = withSeparator(folder);
    bool listed = false;
    const std::vector<std::uint64_t> numbers = journalFiles(m_fileSystem, base, listed);
    if (!listed) {
        return !m_fileSystem.entryExists(base);
    }
    // Newest first, each within what is left of the bound, so that the newest records are
    // read whatever the size of the files; the files beyond it are left out.
    std::vector<std::string> texts;          // newest first
    std::vector<std::uint64_t> readNumbers;  // theirs
    std::uint64_t room = m_maxBytes;
    for (auto number = numbers.rbegin(); number != numbers.rend() && room > 0; ++number) {
        std::string text;
        bool cut = false;
        if (readBounded(m_fileSystem, base + nameOf(*number),
                        static_cast<std::size_t>(std::min<std::uint64_t>(
                            room, std::numeric_limits<std::size_t>::max() - 1)),
                        text, cut)) {
            ++m_skippedFiles;
            ++m_unreadableFiles;
            continue;
        }
        const std::size_t headerEnd = text.find('\n');
        if (headerEnd == std::string::npos) {
            continue;  // torn while it was begun: it holds no record
        }
        const auto content = journal::checkedContent(std::string_view(text).substr(0, headerEnd));
        if (!content || journal::parseHeader(*content).kind != journal::HeaderKind::Ours) {
            ++m_skippedFiles;
            continue;
        }
        room -= std::min<std::uint64_t>(room, cut ? room : text.size());
        texts.push_back(std::move(text));
        readNumbers.push_back(*number);
    }
    m_texts.reserve(texts.size());
    m_numbers.assign(readNumbers.rbegin(), readNumbers.rend());
    for (auto text = texts.rbegin(); text != texts.rend(); ++text) {
        const std::size_t headerEnd = text->find('\n');
        m_texts.push_back(std::move(*text));
        indexText(static_cast<std::uint32_t>(m_texts.size() - 1), headerEnd + 1);
    }
    return true;
}

void JournalReader::indexText(std::uint32_t file, std::size_t start) {
    const std::string_view text = m_texts[file];
    std::size_t at = start;
    while (at < text.size()) {
        const void* found = std::memchr(text.data() + at, '\n', text.size() - at);
        const bool last = found == nullptr;
        const std::size_t end =
            last ? text.size()
                 : static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
        const auto content = journal::checkedContent(text.substr(at, end - at));
        const auto head = content ? journal::checkRecord(*content) : std::nullopt;
        if (head && head->mark == journal::Mark::Unrecorded) {
            m_gaps.push_back({m_records.size(), head->pass});
        } else if (head && head->mark) {
            PassUndo& undo = m_undos[head->pass];
            (*head->mark == journal::Mark::UndoBegun ? undo.begun : undo.ended) = true;
        } else if (head) {
            m_records.push_back(
                {file, static_cast<std::uint32_t>(content->size()), at, head->pass, head->kind});
            if (isUndoStep(head->kind)) {
                m_undos[head->pass].steps = true;
            }
        } else if (!last) {
            ++m_skippedLines;
        }
        // A last line without its line feed was torn by a crash, unless its checksum
        // matches: then only the line feed is missing, which the writer adds before its next
        // record, so the record counts now as it will then.
        at = end + 1;
    }
}

Operation JournalReader::at(std::size_t index) const {
    const RecordPlace& place = m_records.at(index);
    const std::string_view content =
        std::string_view(m_texts[place.file]).substr(place.offset, place.length);
    // Every indexed record was checked to parse.
    return journal::parseRecord(content).value_or(Operation{});
}

std::vector<Operation> JournalReader::newestRecords(std::size_t count) const {
    std::vector<Operation> records;
    count = std::min(count, m_records.size());
    records.reserve(count);
    for (std::size_t index = 0; index < count; ++index) {
        records.push_back(newest(index));
    }
    return records;
}

UndoState JournalReader::undoState(std::uint64_t pass) const {
    const auto found = m_undos.find(pass);
    if (found == m_undos.end()) {
        return UndoState::NotUndone;
    }
    const PassUndo& undo = found->second;
    if (undo.ended || (undo.steps && !undo.begun)) {
        // Undos that leave no marks count as whole once they have a step.
        return UndoState::Undone;
    }
    return undo.steps ? UndoState::PartlyUndone : UndoState::NotUndone;
}

UndoProgress JournalReader::undoProgress(std::uint64_t pass) const {
    UndoProgress progress;
    progress.state = undoState(pass);
    progress.files = static_cast<std::size_t>(
        std::count_if(m_records.begin(), m_records.end(), [pass](const RecordPlace& place) {
            return place.pass == pass && !isUndoStep(place.kind) &&
                   place.kind != OperationKind::FolderRemoved;
        }));
    if (progress.state == UndoState::PartlyUndone) {
        const std::optional<SortToUndo> rest = passToUndo(pass);
        if (!rest) {
            progress.state = UndoState::Undone;
        } else {
            progress.putBack = progress.files - std::min(progress.files, rest->files);
        }
    }
    if (progress.state == UndoState::Undone) {
        progress.putBack = progress.files;
    }
    return progress;
}

std::vector<std::uint64_t> JournalReader::partlyUndonePasses() const {
    std::vector<std::uint64_t> passes;
    for (const auto& [pass, undo] : m_undos) {
        if (undoState(pass) == UndoState::PartlyUndone) {
            passes.push_back(pass);
        }
    }
    std::sort(passes.begin(), passes.end());
    return passes;
}

std::vector<Operation> JournalReader::lastSort() const {
    std::optional<SortToUndo> sort = sortToUndo();
    return sort ? std::move(sort->operations) : std::vector<Operation>{};
}

std::optional<SortToUndo> JournalReader::sortToUndo() const {
    // An undo that was interrupted is taken up first: its pass is half back, and what is left
    // of it could never be undone once an older pass had been.
    std::optional<std::uint64_t> interrupted;
    for (const auto& [pass, undo] : m_undos) {
        if (undoState(pass) == UndoState::PartlyUndone && (!interrupted || pass > *interrupted)) {
            interrupted = pass;
        }
    }
    if (interrupted) {
        if (std::optional<SortToUndo> rest = passToUndo(*interrupted)) {
            return rest;
        }
    }

    std::vector<std::size_t> folders;  // newest first
    std::vector<std::size_t> chosen;
    std::optional<std::uint64_t> pass;
    // Crossing a mark of lost records, not passed yet, before a pass is chosen: the newest
    // moves are not in the journal.
    auto gap = m_gaps.rbegin();
    const auto lostBefore = [&](std::size_t position) -> std::optional<SortToUndo> {
        for (; gap != m_gaps.rend() && gap->position >= position; ++gap) {
            if (!pass && undoState(gap->pass) != UndoState::Undone) {
                SortToUndo unrecorded;
                unrecorded.pass = gap->pass;
                unrecorded.notRecorded = true;
                return unrecorded;
            }
        }
        return std::nullopt;
    };
    for (std::size_t i = 0; i < size(); ++i) {
        const std::size_t index = size() - 1 - i;
        if (std::optional<SortToUndo> unrecorded = lostBefore(index + 1)) {
            return unrecorded;
        }
        const RecordPlace& place = m_records[index];
        if (isUndoStep(place.kind)) {
            continue;
        }
        if (pass && place.pass != *pass) {
            break;  // the whole chosen pass is read
        }
        if (undoState(place.pass) != UndoState::NotUndone) {
            folders.clear();  // what lay after an undone pass is no part of an earlier one
            continue;
        }
        if (!pass && place.kind == OperationKind::FolderRemoved) {
            folders.push_back(index);
            continue;
        }
        pass = place.pass;
        chosen.push_back(index);
    }
    if (!pass) {
        return lostBefore(0);
    }
    SortToUndo sort;
    sort.pass = *pass;
    sort.operations.reserve(chosen.size() + folders.size());
    for (auto index = chosen.rbegin(); index != chosen.rend(); ++index) {
        sort.operations.push_back(at(*index));
    }
    for (auto index = folders.rbegin(); index != folders.rend(); ++index) {
        sort.operations.push_back(at(*index));
    }
    finish(sort);
    return sort;
}

std::optional<SortToUndo> JournalReader::passToUndo(std::uint64_t pass) const {
    const UndoState state = undoState(pass);
    if (state == UndoState::Undone) {
        return std::nullopt;
    }
    // Its own operations, then the stray folders that the passes right after it removed once
    // it had emptied them, as Undo Last Sort took them; then, of an undo that was
    // interrupted, what it put back is left out: its step records say which.
    std::vector<std::size_t> indexes;
    std::optional<std::size_t> firstAfter;
    for (std::size_t index = 0; index < m_records.size(); ++index) {
        const RecordPlace& place = m_records[index];
        if (place.pass == pass && !isUndoStep(place.kind)) {
            indexes.push_back(index);
            firstAfter.reset();
        } else if (!indexes.empty() && !firstAfter && place.pass > pass) {
            firstAfter = index;
        }
    }
    if (indexes.empty()) {
        return std::nullopt;
    }
    if (firstAfter) {
        for (std::size_t index = *firstAfter; index < m_records.size(); ++index) {
            const RecordPlace& place = m_records[index];
            if (isUndoStep(place.kind) || place.pass == pass) {
                continue;
            }
            if (place.kind != OperationKind::FolderRemoved ||
                undoState(place.pass) != UndoState::NotUndone) {
                break;  // a pass that moved files, or one undone: no part of this one
            }
            indexes.push_back(index);
        }
    }

    SortToUndo sort;
    sort.pass = pass;
    sort.resumed = state == UndoState::PartlyUndone;
    std::unordered_set<std::string> putBack;   // "from\0to" of each file the undo put back
    std::unordered_set<std::string> restored;  // where replaced files came back to
    std::unordered_set<std::string> foldersMade;
    if (sort.resumed) {
        for (std::size_t index = 0; index < m_records.size(); ++index) {
            const RecordPlace& place = m_records[index];
            if (place.pass != pass || !isUndoStep(place.kind)) {
                continue;
            }
            Operation step = at(index);
            if (step.kind == OperationKind::PutBack) {
                putBack.insert(step.from + '\0' + step.to);
            } else if (step.kind == OperationKind::Restored) {
                restored.insert(std::move(step.to));
            } else {
                foldersMade.insert(std::move(step.to));
            }
        }
    }
    for (const std::size_t index : indexes) {
        Operation operation = at(index);
        if (sort.resumed) {
            bool done = false;
            if (operation.kind == OperationKind::FolderRemoved) {
                done = foldersMade.contains(operation.from);
            } else {
                done = putBack.contains(operation.to + '\0' + operation.from);
                // A file back whose replaced file is still in the trash: the undo finds it
                // back already and takes the replaced one out.
                if (done && operation.kind == OperationKind::Overwritten &&
                    !operation.keptAt.empty() && !restored.contains(operation.to)) {
                    done = false;
                }
            }
            if (done) {
                continue;
            }
        }
        sort.operations.push_back(std::move(operation));
    }
    if (sort.operations.empty()) {
        return std::nullopt;  // every step is done: only the mark of its end is missing
    }
    finish(sort);
    return sort;
}

void JournalReader::finish(SortToUndo& sort) const {
    sort.files = static_cast<std::size_t>(std::count_if(
        sort.operations.begin(), sort.operations.end(),
        [](const Operation& operation) { return operation.kind != OperationKind::FolderRemoved; }));
    for (const RecordPlace& place : m_records) {
        if (place.pass == sort.pass && !isUndoStep(place.kind)) {
            sort.time = at(static_cast<std::size_t>(&place - m_records.data())).time;
            break;
        }
    }
}

std::vector<Operation> JournalReader::operationsOfPass(std::uint64_t pass) const {
    std::vector<Operation> records;
    for (std::size_t index = 0; index < m_records.size(); ++index) {
        if (m_records[index].pass == pass) {
            records.push_back(at(index));
        }
    }
    return records;
}

std::vector<Operation> JournalReader::stillPutBack() const {
    std::vector<Operation> records;
    const std::vector<std::size_t> indexes = stillPutBackIndexes();
    records.reserve(indexes.size());
    for (const std::size_t index : indexes) {
        records.push_back(at(index));
    }
    return records;
}

std::vector<std::size_t> JournalReader::stillPutBackIndexes() const {
    // Only the records from the first put-back file on can matter; the index knows each
    // record's kind, so the records before it are never parsed.
    const auto first =
        std::find_if(m_records.begin(), m_records.end(),
                     [](const RecordPlace& place) { return place.kind == OperationKind::PutBack; });
    std::unordered_map<std::string, std::size_t> held;  // its place → its record's index
    for (auto place = first; place != m_records.end(); ++place) {
        if (place->kind == OperationKind::FolderRemoved ||
            (isUndoStep(place->kind) && place->kind != OperationKind::PutBack)) {
            continue;
        }
        const std::size_t index = static_cast<std::size_t>(place - m_records.begin());
        Operation operation = at(index);
        if (operation.kind == OperationKind::PutBack) {
            held.insert_or_assign(std::move(operation.to), index);
        } else {
            held.erase(operation.from);  // a pass sorted it (or a file of its name) again
        }
    }
    std::vector<std::size_t> indexes;
    indexes.reserve(held.size());
    for (const auto& [path, index] : held) {
        indexes.push_back(index);
    }
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

}  // namespace sortwick::engine
