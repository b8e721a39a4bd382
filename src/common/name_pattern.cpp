#include "common/name_pattern.h"

#include "common/utf8.h"

namespace sortwick::common {

bool matchesNamePattern(std::string_view pattern, std::string_view name) {
    constexpr std::size_t kNone = std::string_view::npos;
    std::size_t p = 0;
    std::size_t n = 0;
    // The last "*" met (the pattern just after it) and where in the name its run ends now;
    // on a mismatch that run takes one more character. An earlier "*" never needs to take
    // more: whatever the later one can match, it can match with any start.
    std::size_t starPattern = kNone;
    std::size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starPattern = ++p;
            starName = n;
            continue;
        }
        if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += utf8UnitAt(name, n).length;
            continue;
        }
        if (p < pattern.size() && pattern[p] == name[n]) {
            ++p;
            ++n;
            continue;
        }
        if (starPattern == kNone) {
            return false;
        }
        starName += utf8UnitAt(name, starName).length;
        n = starName;
        p = starPattern;
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

}  // namespace sortwick::common
