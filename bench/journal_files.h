#pragma once

#include <filesystem>
#include <system_error>

namespace sortwick::bench {

// Removes the journal's files from `folder`, leaving everything else there.
inline void removeJournal(const std::filesystem::path& folder) {
    std::error_code ignored;  // a leftover file only costs its space
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        if (entry.path().filename().string().starts_with("journal-")) {
            std::filesystem::remove(entry.path(), ignored);
        }
    }
}

}  // namespace sortwick::bench
