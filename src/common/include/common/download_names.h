#pragma once

#include <string_view>

namespace sortwick::common {

// True when `name` is a browser's file for a download under way: it ends in ".part"
// or ".crdownload" (ignoring ASCII case).
bool isDownloadPlaceholder(std::string_view name);

// When `name` is a download placeholder, the name of the file it stands for (the name
// without the placeholder ending); otherwise empty.
std::string_view downloadTarget(std::string_view name);

}  // namespace sortwick::common
