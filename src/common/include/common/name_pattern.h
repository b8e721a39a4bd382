#pragma once

#include <string_view>

namespace sortwick::common {

// True when a group's Extension text is a name pattern rather than an extension: it holds
// "*" or "?", which no Windows file name can hold.
constexpr bool isNamePattern(std::string_view extension) {
    return extension.find_first_of("*?") != std::string_view::npos;
}

// True when the whole of `name` matches `pattern`: "*" stands for any run of characters,
// none too, "?" for exactly one character (one UTF-8 sequence, or one byte that starts
// none), and every other character for itself, byte for byte. Letter case counts: callers
// fold both texts first. Linear in `name` for each "*" of `pattern`, never recursive.
bool matchesNamePattern(std::string_view pattern, std::string_view name);

}  // namespace sortwick::common
