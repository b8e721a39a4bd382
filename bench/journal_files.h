#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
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

// What a journal bench is told: `NAME [FOLDER] [RECORDS]`.
struct JournalBenchArguments {
    std::filesystem::path folder;
    bool ownFolder;  // FOLDER left out or empty: one of the bench's own, removed afterwards
    std::uint64_t records;
};

// Reads the arguments, with a folder named `ownFolderName` in the temporary folder and 100,000
// records when they are left out; nothing, said on stderr, when RECORDS is not above 0.
inline std::optional<JournalBenchArguments> readJournalBenchArguments(int argc, char** argv,
                                                                      const char* name,
                                                                      const char* ownFolderName) {
    JournalBenchArguments arguments;
    arguments.ownFolder = argc <= 1 || *argv[1] == '\0';
    arguments.folder = arguments.ownFolder ? std::filesystem::temp_directory_path() / ownFolderName
                                           : std::filesystem::path(argv[1]);
    arguments.records = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 100000;
    if (arguments.records == 0) {
        std::fprintf(stderr, "%s: the number of records must be above 0\n", name);
        return std::nullopt;
    }
    return arguments;
}

}  // namespace sortwick::bench
