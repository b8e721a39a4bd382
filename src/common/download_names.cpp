#include "common/download_names.h"

#include <array>

namespace sortwick::common {

namespace {

constexpr std::array<std::string_view, 2> kEndings = {".part", ".crdownload"};

bool endsWithIgnoringAsciiCase(std::string_view text, std::string_view ending) {
    if (text.size() < ending.size()) {
        return false;
    }
    std::string_view tail = text.substr(text.size() - ending.size());
    for (std::size_t i = 0; i < ending.size(); ++i) {
        char c = tail[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != ending[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string_view downloadTarget(std::string_view name) {
    for (std::string_view ending : kEndings) {
        if (name.size() > ending.size() && endsWithIgnoringAsciiCase(name, ending)) {
            return name.substr(0, name.size() - ending.size());
        }
    }
    return {};
}

bool isDownloadPlaceholder(std::string_view name) {
    for (std::string_view ending : kEndings) {
        if (endsWithIgnoringAsciiCase(name, ending)) {
            return true;
        }
    }
    return false;
}

}  // namespace sortwick::common
