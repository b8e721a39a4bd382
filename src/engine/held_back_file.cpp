/*
 * Turns a HeldBackState into the text of the side file and back. Encoding builds the held lines
 * first, since the header before them carries their count and CRC-32. Decoding goes from the
 * outside in: the header's checksum, its fields, the CRC of the body, then each line, and it gives
 * nothing at the first mismatch, so a caller never sees a partly read state.
 */
#include "held_back_file.h"

#include <array>

#include "journal_record.h"

namespace sortwick::engine::journal {

namespace {

constexpr std::string_view kMagic = "sortwick-held-back";
constexpr std::string_view kVersion = "1";
// Counts the fields from the magic to the body CRC; the header's own checksum comes on top of
// these.
constexpr std::size_t kHeaderFields = 9;

}  // namespace

std::string encodeHeldBack(const HeldBackState& state) {
    std::string body;
    for (const HeldLine& held : state.held) {
        // No line feed is added here: each held line must bring its own, or it would run into the
        // next one.
        appendNumber(held.file, body);
        body += '\t';
        body += held.line;
    }
    std::string out;
    out.reserve(body.size() + 128);
    out.append(kMagic).append("\t").append(kVersion).append("\t");
    appendNumber(state.file, out);
    out += '\t';
    appendNumber(state.offset, out);
    out += '\t';
    appendNumber(state.checkLength, out);
    out += '\t';
    appendHex(state.checkCrc, out);
    out += '\t';
    appendNumber(state.lastPass, out);
    out += '\t';
    appendNumber(state.held.size(), out);
    out += '\t';
    appendHex(crc32(body), out);
    // Closes the header before the body is appended, so its checksum covers the header alone.
    endLine(out, 0);
    out += body;
    return out;
}

std::optional<HeldBackState> decodeHeldBack(std::string_view text) {
    const std::size_t headerEnd = text.find('\n');
    if (headerEnd == std::string_view::npos) {
        return std::nullopt;
    }
    const auto content = checkedContent(text.substr(0, headerEnd));
    if (!content) {
        return std::nullopt;
    }
    std::array<std::string_view, kHeaderFields> fields;
    std::string_view rest = *content;
    for (std::size_t field = 0; field < kHeaderFields; ++field) {
        const std::size_t tab = rest.find('\t');
        // Only the last field may lack a tab after it: with 8 fields the test fails at index 7,
        // with 10 at index 8.
        if ((tab == std::string_view::npos) != (field + 1 == kHeaderFields)) {
            return std::nullopt;  // too few fields, or more
        }
        fields[field] = rest.substr(0, tab);
        rest.remove_prefix(tab == std::string_view::npos ? rest.size() : tab + 1);
    }
    if (fields[0] != kMagic || fields[1] != kVersion) {
        return std::nullopt;
    }
    HeldBackState state;
    const auto file = parseNumber<std::uint64_t>(fields[2]);
    const auto offset = parseNumber<std::uint64_t>(fields[3]);
    const auto checkLength = parseNumber<std::uint64_t>(fields[4]);
    const auto checkCrc = parseNumber<std::uint32_t>(fields[5], 16);
    const auto lastPass = parseNumber<std::uint64_t>(fields[6]);
    const auto count = parseNumber<std::uint64_t>(fields[7]);
    const auto bodyCrc = parseNumber<std::uint32_t>(fields[8], 16);
    const std::string_view body = text.substr(headerEnd + 1);
    // A line takes at least one byte, so a count above the body's size is false; refusing it here
    // also bounds the reserve below. An empty body with count 0 passes.
    if (!file || !offset || !checkLength || !checkCrc || !lastPass || !count || !bodyCrc ||
        *bodyCrc != crc32(body) || *count > body.size()) {
        return std::nullopt;
    }
    state.file = *file;
    state.offset = *offset;
    state.checkLength = *checkLength;
    state.checkCrc = *checkCrc;
    state.lastPass = *lastPass;
    state.held.reserve(static_cast<std::size_t>(*count));
    std::size_t at = 0;
    while (at < body.size()) {
        const std::size_t end = body.find('\n', at);
        if (end == std::string_view::npos) {
            return std::nullopt;  // every line ends in its line feed
        }
        const std::string_view line = body.substr(at, end - at);
        const std::size_t tab = line.find('\t');
        const auto number = tab == std::string_view::npos
                                ? std::nullopt
                                : parseNumber<std::uint64_t>(line.substr(0, tab));
        // Only the first tab splits the line; later ones belong to the record.
        const std::string_view recordLine =
            tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
        const auto record = checkedContent(recordLine);
        const auto head = record ? checkRecord(*record) : std::nullopt;
        if (!number || !head || head->mark || head->kind != OperationKind::PutBack) {
            return std::nullopt;
        }
        // The line feed cut off by the search is put back, so encoding the state again gives the
        // same line.
        state.held.push_back({*number, std::string(recordLine) + '\n'});
        at = end + 1;
    }
    if (state.held.size() != *count) {
        return std::nullopt;
    }
    return state;
}

}  // namespace sortwick::engine::journal
