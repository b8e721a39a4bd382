#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace sortwick::engine {

// The text after the last separator of `path`: a file's name.
inline std::string_view fileName(std::string_view path) {
    std::size_t last = path.rfind(platform::kSeparator);
    return last == std::string_view::npos ? path : path.substr(last + 1);
}

// A folder path without its final separator, naming the folder as an entry of its parent,
// so that a link of that name is seen as a link and not followed. A root keeps it.
inline std::string_view entryPath(std::string_view folder) {
    if (folder.size() > 1 && folder.back() == platform::kSeparator &&
        folder[folder.size() - 2] != platform::kSeparator && folder[folder.size() - 2] != ':') {
        folder.remove_suffix(1);
    }
    return folder;
}

}  // namespace sortwick::engine
