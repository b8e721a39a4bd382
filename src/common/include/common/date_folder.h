#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sortwick::common {

// A day of the calendar: year, month 1 to 12, day 1 to 31.
struct CalendarDate {
    int year = 0;
    int month = 0;
    int day = 0;

    friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// True when `text` holds a date token: "<year>", "<month>" or "<day>", in any letter case.
// "<" and ">" are forbidden in Windows names, so no folder name that worked before holds one.
bool holdsDateToken(std::string_view text);

// The first "<", ASCII letters, ">" in `text`, a date token or not; empty when there is none.
std::string_view firstToken(std::string_view text);

// The first "<", ASCII letters, ">" in `text` that is no date token (such as "<week>"); empty
// when there is none.
std::string_view unknownToken(std::string_view text);

// A group's folder text that holds date tokens, split into levels as folderLevels splits
// it. The levels before the first one with a token are its fixed part; the others are
// filled from a date: the year in four digits, the month and the day in two.
class FolderTemplate {
public:
    // Nothing when `folder` holds no date token or names no folder inside the drop folder
    // (folderLevels).
    static std::optional<FolderTemplate> of(std::string_view folder);

    const std::vector<std::string>& levels() const { return m_levels; }
    // How many of the levels, from the first, hold no token; fewer than levels().size().
    std::size_t fixedLevels() const { return m_fixed; }

    // The fixed levels joined by `separator`; empty when the first level holds a token.
    std::string fixedPart(char separator) const;

    // The folder for `date`, its levels joined by `separator`. Nothing when the date has no
    // four-digit year or its month or day is out of range.
    std::optional<std::string> filled(const CalendarDate& date, char separator) const;

    // True when `relative` (levels joined by `separator`) is a folder this template gives
    // for some date: as many levels, the fixed ones equal, and each other one equal to its
    // level with every token taken by digits it can stand for (a year of four digits, a
    // month 01 to 12, a day 01 to 31). Letter case counts: callers fold the template's text
    // and `relative` alike.
    bool gives(std::string_view relative, char separator) const;

private:
    std::vector<std::string> m_levels;
    std::size_t m_fixed = 0;
};

}  // namespace sortwick::common
