#pragma once

#include <filesystem>

namespace sortwick::test {

// Makes the entry at `path` hidden the platform's way. POSIX: a name that begins with "."
// is hidden by its name alone, so this only checks that it does. Windows: sets the hidden
// attribute, which is what the system goes by there.
bool makeHidden(const std::filesystem::path& path);

}  // namespace sortwick::test
