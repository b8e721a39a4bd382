#include "hidden.h"

namespace sortwick::test {

bool makeHidden(const std::filesystem::path& path) {
    return path.filename().native().starts_with('.');
}

}  // namespace sortwick::test
