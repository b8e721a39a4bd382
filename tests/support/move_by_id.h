#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/file_system.h"

namespace sortwick::test {

// FileSystem::moveChecked with the identity alone as its check, and only its result.
inline platform::MoveResult moveById(platform::FileSystem& fs, const platform::Folder& from,
                                     std::string_view name, std::uint64_t id,
                                     const platform::Folder& to, std::string_view newName) {
    return fs.moveChecked(from, name, platform::MoveCheck{id, std::nullopt}, to, newName).result;
}

}  // namespace sortwick::test
