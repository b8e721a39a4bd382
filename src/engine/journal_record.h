#pragma once

#include <charconv>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/operation.h"

// The journal's text format. A file begins with a header line and holds one record a line:
//
//   sortwick-journal <TAB> 1 <TAB> <greatest pass id before this file> <TAB> <checksum> <LF>
//   <time> <TAB> <pass> <TAB> <kind> <TAB> <from> <TAB> <to> <TAB> <keptAt> <TAB> <volume>
//       <TAB> <id> <TAB> <size> <TAB> <modified> <TAB> <checksum> <LF>
//
// Numbers are decimal; the kind is a word ("moved", "putBack", ...); in the paths a backslash,
// a tab, a line feed and a carriage return are written "\\", "\t", "\n" and "\r". The checksum
// is the CRC-32 (the one of zlib and PNG) of every byte of the line before the tab that
// precedes it, in eight lower-case hexadecimal digits. A line is whole when its checksum
// matches; only the last line of a file may lack its line feed (a crash cut it there).
//
// Besides operations, a line may be a mark, with empty paths after its kind: the begin
// ("undoBegun") or the end ("undoEnded") of an undo of the pass it names (an undo that has
// begun and not ended was interrupted, and its pass is undone only in part); or, under a pass
// id of its own, that the journal could not be written for a while before it ("unrecorded",
// its size field the number of records lost), so that no undo reaches past it unsaid.
namespace sortwick::engine::journal {

// CRC-32 of `bytes`, continuing from `crc` (0 to begin).
std::uint32_t crc32(std::string_view bytes, std::uint32_t crc = 0);

// Appends the line of `operation`, line feed included, to `out`.
void appendRecordLine(const Operation& operation, std::string& out);

// The header line, line feed included, of a file begun when `lastPass` was the greatest
// pass id handed out.
std::string headerLine(std::uint64_t lastPass);

// Ends the line begun at `start` in `out` with its checksum and its line feed.
void endLine(std::string& out, std::size_t start);

// The part of `line` (given without its line feed) before its checksum, or nothing when the
// checksum is missing or does not match.
std::optional<std::string_view> checkedContent(std::string_view line);

enum class HeaderKind : std::uint8_t {
    Ours,          // this format, which this program reads and appends to
    OtherVersion,  // a journal header of a version this program does not know
    NotAHeader,
};

struct Header {
    HeaderKind kind = HeaderKind::NotAHeader;
    std::uint64_t lastPass = 0;  // Ours: the greatest pass id before the file
};

// What the checked content of a file's first line says.
Header parseHeader(std::string_view content);

enum class Mark : std::uint8_t {
    UndoBegun,
    UndoEnded,
    Unrecorded,
};

// Appends the line of mark `mark` of pass `pass` at `time`; `count` is the number of records
// lost (Unrecorded; 0 for the others).
void appendMarkLine(std::uint64_t pass, std::int64_t time, Mark mark, std::uint64_t count,
                    std::string& out);

// The pass and the kind of the record whose checked content is `content`, when every field
// of it parses (as parseRecord would take it, or as a mark); nothing otherwise.
// Builds no text.
struct RecordHead {
    std::uint64_t pass = 0;
    OperationKind kind = OperationKind::Moved;  // not looked at for a mark
    std::optional<Mark> mark;                   // set for a mark
};
std::optional<RecordHead> checkRecord(std::string_view content);

// The record whose checked content is `content`; nothing when any field does not parse or
// the line is a mark.
std::optional<Operation> parseRecord(std::string_view content);

// The numbers of the journal's lines, written and read the same way by its side file.
// Appends `value` in decimal.
template <typename Number>
void appendNumber(Number value, std::string& out) {
    char digits[24];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
    out.append(digits, result.ptr);
}

// `text` as a whole number in `base`; nothing when it is empty, holds anything else or is
// past what `Number` holds.
template <typename Number>
std::optional<Number> parseNumber(std::string_view text, int base = 10) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, base);
    if (text.empty() || result.ec != std::errc() || result.ptr != end) {
        return std::nullopt;
    }
    return value;
}

// Appends `value` as eight lower-case hexadecimal digits, as a checksum is written.
void appendHex(std::uint32_t value, std::string& out);

}  // namespace sortwick::engine::journal
