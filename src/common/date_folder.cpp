#include "common/date_folder.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "common/folder_levels.h"

namespace sortwick::common {

namespace {

enum class DateToken : std::uint8_t { Year, Month, Day };

struct TokenSpelling {
    std::string_view name;
    DateToken token;
    std::size_t digits;
};

constexpr std::array<TokenSpelling, 3> kTokens{{
    {"year", DateToken::Year, 4},
    {"month", DateToken::Month, 2},
    {"day", DateToken::Day, 2},
}};

constexpr char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
constexpr bool isAsciiLetter(char c) { return asciiLower(c) >= 'a' && asciiLower(c) <= 'z'; }
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the "<letters>" that starts at text[at], or 0 when none does.
std::size_t tokenLengthAt(std::string_view text, std::size_t at) {
    if (text[at] != '<') {
        return 0;
    }
    std::size_t end = at + 1;
    while (end < text.size() && isAsciiLetter(text[end])) {
        ++end;
    }
    return end > at + 1 && end < text.size() && text[end] == '>' ? end + 1 - at : 0;
}

// The date token spelled by `token` ("<Year>" and the like), if it is one.
const TokenSpelling* dateToken(std::string_view token) {
    const std::string_view name = token.substr(1, token.size() - 2);
    for (const TokenSpelling& spelling : kTokens) {
        if (name.size() != spelling.name.size()) {
            continue;
        }
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i) {
            same = asciiLower(name[i]) == spelling.name[i];
        }
        if (same) {
            return &spelling;
        }
    }
    return nullptr;
}

// Calls `onText(text)` for each run of plain text of `level` and `onToken(spelling)` for
// each date token, in order; an unknown "<...>" is plain text.
template <typename OnText, typename OnToken>
void walk(std::string_view level, OnText onText, OnToken onToken) {
    std::size_t plain = 0;
    for (std::size_t at = 0; at < level.size();) {
        const std::size_t length = tokenLengthAt(level, at);
        const TokenSpelling* spelling = length > 0 ? dateToken(level.substr(at, length)) : nullptr;
        if (spelling == nullptr) {
            ++at;
            continue;
        }
        onText(level.substr(plain, at - plain));
        onToken(*spelling);
        at += length;
        plain = at;
    }
    onText(level.substr(plain));
}

void appendDigits(int value, std::size_t digits, std::string& out) {
    std::string text = std::to_string(value);
    out.append(digits - text.size(), '0');
    out += text;
}

// True when `digits` (all digits) can stand for `token`.
bool fits(DateToken token, std::string_view digits) {
    int value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
    }
    switch (token) {
        case DateToken::Year:
            return true;
        case DateToken::Month:
            return value >= 1 && value <= 12;
        case DateToken::Day:
            return value >= 1 && value <= 31;
    }
    return false;
}

bool levelGives(std::string_view level, std::string_view name) {
    std::size_t at = 0;
    bool ok = true;
    walk(
        level,
        [&](std::string_view text) {
            ok = ok && name.substr(at).starts_with(text);
            if (ok) {
                at += text.size();
            }
        },
        [&](const TokenSpelling& spelling) {
            if (!ok || name.size() - at < spelling.digits) {
                ok = false;
                return;
            }
            const std::string_view digits = name.substr(at, spelling.digits);
            for (char c : digits) {
                ok = ok && isDigit(c);
            }
            ok = ok && fits(spelling.token, digits);
            at += spelling.digits;
        });
    return ok && at == name.size();
}

}  // namespace

bool holdsDateToken(std::string_view text) {
    bool found = false;
    walk(
        text, [](std::string_view) {}, [&](const TokenSpelling&) { found = true; });
    return found;
}

std::string_view firstToken(std::string_view text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (const std::size_t length = tokenLengthAt(text, at); length > 0) {
            return text.substr(at, length);
        }
    }
    return {};
}

std::string_view unknownToken(std::string_view text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::size_t length = tokenLengthAt(text, at);
        if (length > 0 && dateToken(text.substr(at, length)) == nullptr) {
            return text.substr(at, length);
        }
    }
    return {};
}

std::optional<FolderTemplate> FolderTemplate::of(std::string_view folder) {
    const auto levels = folderLevels(folder);
    if (!levels) {
        return std::nullopt;
    }
    FolderTemplate result;
    bool dated = false;
    for (std::string_view level : *levels) {
        if (!dated && holdsDateToken(level)) {
            dated = true;
            result.m_fixed = result.m_levels.size();
        }
        result.m_levels.emplace_back(level);
    }
    if (!dated) {
        return std::nullopt;
    }
    return result;
}

std::string FolderTemplate::fixedPart(char separator) const {
    std::string joined;
    for (std::size_t i = 0; i < m_fixed; ++i) {
        if (i > 0) {
            joined += separator;
        }
        joined += m_levels[i];
    }
    return joined;
}

std::optional<std::string> FolderTemplate::filled(const CalendarDate& date, char separator) const {
    if (date.year < 0 || date.year > 9999 || date.month < 1 || date.month > 12 || date.day < 1 ||
        date.day > 31) {
        return std::nullopt;
    }
    std::string joined;
    for (std::size_t i = 0; i < m_levels.size(); ++i) {
        if (i > 0) {
            joined += separator;
        }
        if (i < m_fixed) {
            joined += m_levels[i];
            continue;
        }
        walk(
            m_levels[i], [&](std::string_view text) { joined += text; },
            [&](const TokenSpelling& spelling) {
                switch (spelling.token) {
                    case DateToken::Year:
                        appendDigits(date.year, spelling.digits, joined);
                        return;
                    case DateToken::Month:
                        appendDigits(date.month, spelling.digits, joined);
                        return;
                    case DateToken::Day:
                        appendDigits(date.day, spelling.digits, joined);
                        return;
                }
            });
    }
    return joined;
}

bool FolderTemplate::gives(std::string_view relative, char separator) const {
    std::size_t start = 0;
    for (std::size_t i = 0; i < m_levels.size(); ++i) {
        if (start > relative.size()) {
            return false;
        }
        const std::size_t end = std::min(relative.find(separator, start), relative.size());
        const std::string_view name = relative.substr(start, end - start);
        if (i < m_fixed ? name != m_levels[i] : !levelGives(m_levels[i], name)) {
            return false;
        }
        start = end + 1;
    }
    return start == relative.size() + 1;
}

}  // namespace sortwick::common
