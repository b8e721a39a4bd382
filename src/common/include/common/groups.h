#pragma once

#include <string>
#include <vector>

namespace sortwick::common {

// One entry of the group list: files whose extension equals `extension` (ignoring case)
// belong in `folder`, a path relative to the drop folder. Both texts are kept exactly as
// entered; nothing is trimmed or changed.
struct Group {
    std::string extension;
    std::string folder;

    friend bool operator==(const Group&, const Group&) = default;
};

// The ordered group list. Position 0 here is the first row of the list; the first group
// whose extension matches decides.
using GroupList = std::vector<Group>;

}  // namespace sortwick::common
