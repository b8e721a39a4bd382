#include "app/recent_moves.h"

#include "engine/journal.h"
#include "platform/file_system.h"
#include "platform/text_case.h"

namespace sortwick::app {

std::string nameOf(const engine::Operation& operation) {
    const std::string& path = operation.to.empty() ? operation.from : operation.to;
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

RecentMoves::RecentMoves() = default;
RecentMoves::~RecentMoves() = default;
RecentMoves::RecentMoves(RecentMoves&&) noexcept = default;
RecentMoves& RecentMoves::operator=(RecentMoves&&) noexcept = default;

RecentMoves RecentMoves::read(std::unique_ptr<platform::FileSystem> fileSystem,
                              const std::string& journalFolder, const std::string& dropFolder) {
    RecentMoves moves;
    moves.m_journalFolder = journalFolder;
    moves.m_dropFolder = dropFolder;
    moves.m_fileSystem = std::move(fileSystem);
    auto reader = std::make_unique<engine::JournalReader>(*moves.m_fileSystem);
    if (!reader->open(journalFolder)) {
        moves.m_outcome = JournalReadOutcome::Unreadable;
        return moves;
    }
    moves.m_skippedRecords = reader->skippedLines();
    moves.m_skippedFiles = reader->skippedFiles();
    moves.m_outcome =
        moves.m_skippedFiles > 0 ? JournalReadOutcome::Partly : JournalReadOutcome::Read;
    moves.m_reader = std::move(reader);
    return moves;
}

std::size_t RecentMoves::total() const { return m_reader ? m_reader->size() : 0; }

std::size_t RecentMoves::size() const { return m_filter.empty() ? total() : m_matches.size(); }

std::size_t RecentMoves::recordOf(std::size_t row) const {
    return m_filter.empty() ? row : m_matches[row];
}

RecentMove RecentMoves::row(std::size_t row) const {
    engine::Operation operation = m_reader->newest(recordOf(row));
    RecentMove move;
    move.kind = operation.kind;
    move.time = operation.time;
    move.pass = operation.pass;
    move.name = nameOf(operation);
    move.from = std::move(operation.from);
    move.to = std::move(operation.to);
    move.keptAt = std::move(operation.keptAt);
    return move;
}

void RecentMoves::setFilter(std::string_view text) {
    if (text == m_filter) {
        return;
    }
    m_filter = std::string(text);
    m_matches.clear();
    if (m_filter.empty()) {
        return;
    }
    const std::size_t count = total();
    if (m_names.size() != count) {
        m_names.clear();
        m_names.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            m_names.push_back(platform::upperCase(nameOf(m_reader->newest(i))));
        }
    }
    const std::string wanted = platform::upperCase(m_filter);
    for (std::size_t i = 0; i < count; ++i) {
        if (m_names[i].find(wanted) != std::string::npos) {
            m_matches.push_back(i);
        }
    }
}

std::optional<std::string> RecentMoves::placeOf(std::size_t row) const {
    if (m_dropFolder.empty()) {
        return std::nullopt;
    }
    const engine::Operation operation = m_reader->newest(recordOf(row));
    const std::string& relative = operation.to.empty() ? operation.from : operation.to;
    if (!engine::isBelowDropFolder(relative)) {
        return std::nullopt;
    }
    std::string place = m_dropFolder;
    if (place.back() != platform::kSeparator) {
        place += platform::kSeparator;
    }
    for (const char c : relative) {
        place += c == '/' ? platform::kSeparator : c;
    }
    return place;
}

}  // namespace sortwick::app
