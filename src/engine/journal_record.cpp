/*
 * Turns journal operations, marks and headers into checksummed text lines and parses such lines
 * back. Writers append fields to a caller's string and finish through endLine, which checksums
 * what was appended since the line's start. Reading goes the other way: checkedContent verifies
 * and cuts off the checksum, then parseHeader, checkRecord or parseRecord splits what remains at
 * its tabs. Those three do not look at the checksum themselves, so checkedContent has to come
 * first. The only shared state is constant tables: the CRC tables and the words for kinds and
 * marks.
 */
#include "journal_record.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <system_error>

namespace sortwick::engine::journal {

namespace {

constexpr std::string_view kMagic = "sortwick-journal";
constexpr std::string_view kVersion = "1";
// Counts the fields before the checksum, which checkedContent has already removed when a record is
// split. Marks fill the same ten, so one split serves both.
constexpr std::size_t kRecordFields = 10;
constexpr std::size_t kChecksumDigits = 8;

// Eight tables for the slicing-by-8 form of CRC-32, which takes eight bytes a step: table 0 is
// the byte-wise table, table k the CRC of a byte followed by k zero bytes.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr CrcTables makeCrcTables() {
    CrcTables tables{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) {
            // 0xEDB88320 is the CRC-32 polynomial with its bits reversed, which is why the
            // register shifts right and the low bit is tested.
            c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
        }
        tables[0][n] = c;
    }
    for (std::uint32_t n = 0; n < 256; ++n) {
        for (std::size_t k = 1; k < 8; ++k) {
            const std::uint32_t previous = tables[k - 1][n];
            // Feeds one more zero byte through the byte-wise step, so table k follows from table k
            // - 1. Table 0 must be complete before this loop, because it is looked up at arbitrary
            // indexes.
            tables[k][n] = tables[0][previous & 0xFFU] ^ (previous >> 8);
        }
    }
    return tables;
}

constexpr CrcTables kCrc = makeCrcTables();

struct KindName {
    OperationKind kind;
    std::string_view name;
};

// These words are what is stored on disk, so changing one makes lines already written with it
// unreadable. A kind without an entry would be written as "unknown", which neither kindNamed nor
// markNamed accepts when the line is read.
constexpr std::array<KindName, 8> kKindNames{{
    {OperationKind::Moved, "moved"},
    {OperationKind::Renamed, "renamed"},
    {OperationKind::MovedToErr, "movedToErr"},
    {OperationKind::Overwritten, "overwritten"},
    {OperationKind::FolderRemoved, "folderRemoved"},
    {OperationKind::PutBack, "putBack"},
    {OperationKind::Restored, "restored"},
    {OperationKind::FolderMade, "folderMade"},
}};

std::string_view nameOf(OperationKind kind) {
    for (const KindName& entry : kKindNames) {
        if (entry.kind == kind) {
            return entry.name;
        }
    }
    return "unknown";
}

std::optional<OperationKind> kindNamed(std::string_view name) {
    for (const KindName& entry : kKindNames) {
        if (entry.name == name) {
            return entry.kind;
        }
    }
    return std::nullopt;
}

struct MarkName {
    Mark mark;
    std::string_view name;
};

// Marks stand in the same field as kinds, so no word may appear in both tables: checkRecord tries
// the kinds first and would take such a mark for an operation.
constexpr std::array<MarkName, 3> kMarkNames{{
    {Mark::UndoBegun, "undoBegun"},
    {Mark::UndoEnded, "undoEnded"},
    {Mark::Unrecorded, "unrecorded"},
}};

std::optional<Mark> markNamed(std::string_view name) {
    for (const MarkName& entry : kMarkNames) {
        if (entry.name == name) {
            return entry.mark;
        }
    }
    return std::nullopt;
}

// A raw tab would add a field and a raw line feed would end the line early; the backslash is
// included so that escaping can be reversed without ambiguity.
bool isEscaped(char c) { return c == '\\' || c == '\t' || c == '\n' || c == '\r'; }

// Copies unescaped stretches whole rather than character by character. For a, tab, b it appends
// "a", then a backslash and "t", sets plain to 2, and the final append adds "b".
void appendEscaped(std::string_view text, std::string& out) {
    std::size_t plain = 0;  // the start of the run of characters not yet appended
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (!isEscaped(c)) {
            continue;
        }
        out.append(text.substr(plain, at - plain));
        out += '\\';
        out += c == '\t' ? 't' : c == '\n' ? 'n' : c == '\r' ? 'r' : '\\';
        plain = at + 1;
    }
    out.append(text.substr(plain));
}

// True when every backslash of `text` begins one of the escapes unescaped() knows.
bool validEscapes(std::string_view text) {
    // Must accept exactly what unescaped() accepts, since checkRecord relies on this one and
    // parseRecord on the other. The search resumes two characters on, so the second backslash of
    // an escaped pair is not taken for the start of a new escape.
    for (std::size_t at = text.find('\\'); at != std::string_view::npos;
         at = text.find('\\', at + 2)) {
        if (at + 1 == text.size() ||
            std::string_view("\\tnr").find(text[at + 1]) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> unescaped(std::string_view text) {
    if (text.find('\\') == std::string_view::npos) {
        return std::string(text);
    }
    std::string out;
    // Unescaping never lengthens the text, so this one reservation is enough.
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\\') {
            out += text[at];
            continue;
        }
        // Steps onto the character after the backslash; a backslash at the very end has none, and
        // the text is rejected.
        if (++at == text.size()) {
            return std::nullopt;
        }
        switch (text[at]) {
            case '\\':
                out += '\\';
                break;
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                return std::nullopt;
        }
    }
    return out;
}

// Splits `content` at its tabs into exactly `count` fields; false when it has another number.
template <std::size_t count>
bool splitFields(std::string_view content, std::array<std::string_view, count>& fields) {
    // The fields are views into the content, so they live no longer than its buffer. Empty content
    // counts as one empty field. After a false result some fields may already be filled.
    std::size_t field = 0;
    for (;;) {
        const std::size_t tab = content.find('\t');
        // Tested before the store so that a surplus field cannot be written past the array: with
        // count 2, "a", "b", "c" fills two fields and returns false on the third round.
        if (field == count) {
            return false;
        }
        fields[field++] = content.substr(0, tab);
        if (tab == std::string_view::npos) {
            return field == count;
        }
        content.remove_prefix(tab + 1);
    }
}

// The value of `text`, lowercase hexadecimal digits; nothing when another character is in it.
std::optional<std::uint32_t> parseHex(std::string_view text) {
    // Length is not checked here: empty text gives 0, and beyond eight digits the leading ones
    // would be shifted out. checkedContent passes exactly eight.
    std::uint32_t value = 0;
    for (const char c : text) {
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<std::uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        } else {
            return std::nullopt;
        }
        value = (value << 4) | digit;
    }
    return value;
}

}  // namespace

void endLine(std::string& out, std::size_t start) {
    // Computed before the tab is appended, because the checksum covers neither that tab nor
    // itself. Starting at `start` keeps earlier lines in the same buffer out of it.
    const std::uint32_t crc = crc32(std::string_view(out).substr(start, out.size() - start));
    out += '\t';
    appendHex(crc, out);
    out += '\n';
}

void appendHex(std::uint32_t value, std::string& out) {
    static constexpr char kHex[] = "0123456789abcdef";
    // Goes from the highest four bits to the lowest and keeps leading zeros, so 0x1a becomes
    // "0000001a". checkedContent depends on this fixed width to find the checksum.
    for (int shift = 28; shift >= 0; shift -= 4) {
        out += kHex[(value >> shift) & 0xFU];
    }
}

std::uint32_t crc32(std::string_view bytes, std::uint32_t crc) {
    // Inverting here and again on return lets calls be chained: the result for one piece, passed
    // as `crc` with the next piece, gives the CRC of both joined.
    crc = ~crc;
    const auto byte = [&bytes](std::size_t at) {
        // Goes through unsigned char because a plain char may be signed, and a byte of 0x80 or
        // more would then spread ones over the higher bits.
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at]));
    };
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        // The words are put together byte by byte, lowest first, so the result does not depend on
        // the machine's byte order. The running CRC affects just the first four bytes.
        const std::uint32_t low =
            crc ^ (byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16 | byte(at + 3) << 24);
        const std::uint32_t high =
            byte(at + 4) | byte(at + 5) << 8 | byte(at + 6) << 16 | byte(at + 7) << 24;
        // The first byte of the eight still has seven after it and so uses table 7; the last has
        // none and uses table 0.
        crc = kCrc[7][low & 0xFFU] ^ kCrc[6][(low >> 8) & 0xFFU] ^ kCrc[5][(low >> 16) & 0xFFU] ^
              kCrc[4][low >> 24] ^ kCrc[3][high & 0xFFU] ^ kCrc[2][(high >> 8) & 0xFFU] ^
              kCrc[1][(high >> 16) & 0xFFU] ^ kCrc[0][high >> 24];
    }
    // Takes the up to seven bytes left over: 20 bytes make two steps of eight and four rounds
    // here.
    for (; at < bytes.size(); ++at) {
        crc = kCrc[0][(crc ^ byte(at)) & 0xFFU] ^ (crc >> 8);
    }
    return ~crc;
}

// The order of fields here is the one checkRecord and parseRecord index by position, so the three
// must change together. The paths alone are escaped, as the numbers and kind words contain no tab
// or line feed.
void appendRecordLine(const Operation& operation, std::string& out) {
    const std::size_t start = out.size();
    appendNumber(operation.time, out);
    out += '\t';
    appendNumber(operation.pass, out);
    out += '\t';
    out += nameOf(operation.kind);
    out += '\t';
    appendEscaped(operation.from, out);
    out += '\t';
    appendEscaped(operation.to, out);
    out += '\t';
    appendEscaped(operation.keptAt, out);
    out += '\t';
    appendNumber(operation.volume, out);
    out += '\t';
    appendNumber(operation.id, out);
    out += '\t';
    appendNumber(operation.size, out);
    out += '\t';
    appendNumber(operation.modified, out);
    endLine(out, start);
}

void appendMarkLine(std::uint64_t pass, std::int64_t time, Mark mark, std::uint64_t count,
                    std::string& out) {
    const std::size_t start = out.size();
    appendNumber(time, out);
    out += '\t';
    appendNumber(pass, out);
    out += '\t';
    for (const MarkName& entry : kMarkNames) {
        if (entry.mark == mark) {
            out += entry.name;
        }
    }
    // Fills the remaining fields so that a mark also has ten: three empty paths, zero volume and
    // id, the count as size, and zero modified. With time 5, pass 7 and count 3 the content reads
    // 5, 7, unrecorded, three empty fields, 0, 0, 3, 0.
    out += "\t\t\t\t0\t0\t";
    appendNumber(count, out);
    out += "\t0";
    endLine(out, start);
}

std::string headerLine(std::uint64_t lastPass) {
    std::string out;
    out.append(kMagic).append("\t").append(kVersion).append("\t");
    appendNumber(lastPass, out);
    endLine(out, 0);
    return out;
}

std::optional<std::string_view> checkedContent(std::string_view line) {
    // The length is tested first, since the subtraction is unsigned and would wrap on a shorter
    // line.
    if (line.size() < kChecksumDigits + 1 || line[line.size() - kChecksumDigits - 1] != '\t') {
        return std::nullopt;
    }
    const std::string_view content = line.substr(0, line.size() - kChecksumDigits - 1);
    const std::optional<std::uint32_t> stated = parseHex(line.substr(content.size() + 1));
    // A line of just a tab and eight zeros passes with empty content, as the CRC of no bytes is 0;
    // the parsers then turn it away. The view returned points into `line`.
    if (!stated || *stated != crc32(content)) {
        return std::nullopt;
    }
    return content;
}

Header parseHeader(std::string_view content) {
    std::array<std::string_view, 3> fields;
    const std::size_t tab = content.find('\t');
    // Compared before the split, so that a header with a different number of fields is still
    // recognised as a journal's and reported as OtherVersion, not NotAHeader.
    if (content.substr(0, tab) != kMagic) {
        return {};
    }
    if (!splitFields(content, fields) || fields[1] != kVersion) {
        return {HeaderKind::OtherVersion, 0};
    }
    const std::optional<std::uint64_t> lastPass = parseNumber<std::uint64_t>(fields[2]);
    if (!lastPass) {
        return {HeaderKind::OtherVersion, 0};
    }
    return {HeaderKind::Ours, *lastPass};
}

std::optional<RecordHead> checkRecord(std::string_view content) {
    std::array<std::string_view, kRecordFields> fields;
    if (!splitFields(content, fields)) {
        return std::nullopt;
    }
    const auto pass = parseNumber<std::uint64_t>(fields[1]);
    const auto kind = kindNamed(fields[2]);
    // Looked up only when the word is no kind, so a returned head never has both a kind read from
    // the line and a mark.
    const auto mark = kind ? std::nullopt : markNamed(fields[2]);
    if (!parseNumber<std::int64_t>(fields[0]) || !pass || (!kind && !mark) ||
        !validEscapes(fields[3]) || !validEscapes(fields[4]) || !validEscapes(fields[5]) ||
        !parseNumber<std::uint64_t>(fields[6]) || !parseNumber<std::uint64_t>(fields[7]) ||
        !parseNumber<std::uint64_t>(fields[8]) || !parseNumber<std::int64_t>(fields[9])) {
        return std::nullopt;
    }
    return RecordHead{*pass, kind.value_or(OperationKind::Moved), mark};
}

std::optional<Operation> parseRecord(std::string_view content) {
    std::array<std::string_view, kRecordFields> fields;
    if (!splitFields(content, fields)) {
        return std::nullopt;
    }
    const auto time = parseNumber<std::int64_t>(fields[0]);
    const auto pass = parseNumber<std::uint64_t>(fields[1]);
    const auto kind = kindNamed(fields[2]);
    auto from = unescaped(fields[3]);
    auto to = unescaped(fields[4]);
    auto keptAt = unescaped(fields[5]);
    const auto volume = parseNumber<std::uint64_t>(fields[6]);
    const auto id = parseNumber<std::uint64_t>(fields[7]);
    const auto size = parseNumber<std::uint64_t>(fields[8]);
    const auto modified = parseNumber<std::int64_t>(fields[9]);
    // Everything is tested before the operation is filled, so a caller never gets a partial one. A
    // mark fails here too, because kindNamed does not know its word.
    if (!time || !pass || !kind || !from || !to || !keptAt || !volume || !id || !size ||
        !modified) {
        return std::nullopt;
    }
    Operation operation;
    operation.time = *time;
    operation.pass = *pass;
    operation.kind = *kind;
    operation.from = std::move(*from);
    operation.to = std::move(*to);
    operation.keptAt = std::move(*keptAt);
    operation.volume = *volume;
    operation.id = *id;
    operation.size = *size;
    operation.modified = *modified;
    return operation;
}

}  // namespace sortwick::engine::journal
