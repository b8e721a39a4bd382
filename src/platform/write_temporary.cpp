#include "write_temporary.h"

#include "platform/file_system.h"

namespace sortwick::platform {

namespace {

constexpr std::string_view kMarker = ".tmp-";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Takes a run of one or more digits off the front of `text`; false when none is there.
bool takeDigits(std::string_view& text) {
    std::size_t count = 0;
    while (count < text.size() && isDigit(text[count])) {
        ++count;
    }
    text.remove_prefix(count);
    return count > 0;
}

}  // namespace

// Hidden on POSIX (a leading "."), and the same on every platform, so that the settings
// layer can find leftovers by one rule.
std::string writeTemporaryName(std::string_view fileName, unsigned long long process,
                               unsigned counter) {
    std::string name = ".";
    name.append(fileName).append(kMarker);
    name.append(std::to_string(process)).append("-").append(std::to_string(counter));
    return name;
}

bool isWriteTemporaryOf(std::string_view name, std::string_view fileName) {
    if (!name.starts_with('.')) {
        return false;
    }
    name.remove_prefix(1);
    if (!name.starts_with(fileName)) {
        return false;
    }
    name.remove_prefix(fileName.size());
    if (!name.starts_with(kMarker)) {
        return false;
    }
    name.remove_prefix(kMarker.size());
    if (!takeDigits(name) || !name.starts_with('-')) {
        return false;
    }
    name.remove_prefix(1);
    return takeDigits(name) && name.empty();
}

}  // namespace sortwick::platform
