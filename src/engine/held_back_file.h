#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The side file "held-back.state" beside the journal: which files undos put back, as the
// journal tells up to a place in it, so that a start reads the journal only after that place
// instead of whole. Its text:
//
//   sortwick-held-back <TAB> 1 <TAB> <file> <TAB> <offset> <TAB> <check length> <TAB>
//       <check crc> <TAB> <last pass> <TAB> <count> <TAB> <body crc> <TAB> <checksum> <LF>
//   then <count> lines: <journal file number> <TAB> <the putBack record's journal line> <LF>
//
// Every record of the journal files numbered below <file>, and of <file> up to byte
// <offset> (a line's end), is taken into account. The <check length> bytes before <offset>
// have the CRC-32 <check crc> (hexadecimal), so a journal file rewritten since is noticed;
// <last pass> is the greatest pass id up to there, <body crc> the CRC-32 of every line after
// the first, and the first line ends in its own checksum as a journal line does. Any mismatch
// makes the whole file count as missing: the journal is then read whole.
namespace sortwick::engine::journal {

inline constexpr std::string_view kHeldBackFileName = "held-back.state";

// A file an undo put back: the journal line of its PutBack record (line feed included) and
// the number of the journal file that holds it.
struct HeldLine {
    std::uint64_t file = 0;
    std::string line;
};

struct HeldBackState {
    std::uint64_t file = 0;
    std::uint64_t offset = 0;
    std::uint64_t checkLength = 0;
    std::uint32_t checkCrc = 0;
    std::uint64_t lastPass = 0;
    std::vector<HeldLine> held;  // oldest first
};

// The side file's text for `state`.
std::string encodeHeldBack(const HeldBackState& state);

// The state the side file's text `text` tells; nothing when any part of it is damaged, cut
// short or not of this format (every held line is a whole putBack record).
std::optional<HeldBackState> decodeHeldBack(std::string_view text);

}  // namespace sortwick::engine::journal
