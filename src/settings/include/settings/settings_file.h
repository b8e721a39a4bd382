#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/groups.h"
#include "platform/file_system.h"

namespace sortwick::settings {

inline constexpr const char* kFileName = "Settings.ini";

// Reads "Settings.ini" in `folder` (a folder path ending in a separator): replaces
// `groups` with the file's group records in file order and sets `RecheckSeconds` from
// the last interval record, leaving it as it was when there is none; a result of 0
// becomes 30. A missing file is created empty (zero bytes). Line ends may be CR LF, LF
// or CR; blank lines are skipped; a record cut short by the end of the file gets an
// empty second field; a leading UTF-8 byte-order mark is skipped. A quoted field ends
// at the next '"' on its line (or at the line end when there is none); text after the
// closing quote up to the field's end is dropped. On a failure (the file cannot be read
// or created) `groups` is left empty, `RecheckSeconds` becomes 30 when it is 0 and is
// otherwise unchanged, and the status carries the system's text.
platform::Status LoadSettings(platform::FileSystem& fs, const std::string& folder,
                              common::GroupList& groups, std::int32_t& RecheckSeconds);

// Writes "Settings.ini" in `folder`: the interval record with `intervalText` as it
// stands, then one record per group in list order, every line ending in CR LF. The file
// is replaced atomically; on failure the old file stays whole and the status carries
// the system's text. Runs no pass: the caller follows a save with a recheck pass.
platform::Status SaveSettings(platform::FileSystem& fs, const std::string& folder,
                              const common::GroupList& groups, const std::string& intervalText);

// What the file's format cannot hold in a value.
enum class ValueProblem : std::uint8_t {
    None,
    Comma,         // a "," would split the record
    LineBreak,     // a CR or LF would end the record
    LeadingQuote,  // a leading '"' would be read as a quoted field
    ReservedName,  // an Extension exactly "Timer" would be read as the interval record
};

// The problem the format has with `value`, the one at its earliest character first;
// `isExtension` adds the "Timer" rule (letter case counts). None when it can be stored.
ValueProblem checkValue(std::string_view value, bool isExtension);

}  // namespace sortwick::settings
