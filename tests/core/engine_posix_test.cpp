// The engine on POSIX: the freedesktop.org trash behind "Overwrite", and entries only POSIX
// has (FIFOs) standing in for a file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "drop_folder_fixture.h"

namespace sortwick::engine {
namespace {

using test::TempDir;

class EnginePosix : public test::DropFolderTest {};

TEST_F(EnginePosix, OverwriteKeepsTheReplacedFileInTheTrash) {
    put("X/report 1.txt", "new");
    put("Misc/report 1.txt", "old");
    // The trash is seeded with both halves of an entry, the file and its info record, so the name
    // is taken in each place before the pass asks for it.
    trashHome.write("Trash/files/report 1.txt", "trashed before");
    trashHome.write("Trash/info/report 1.txt.trashinfo", "[Trash Info]\n");
    observer.answers = {ClashAnswer::Overwrite};
    const PassSummary summary = sort();

    EXPECT_EQ(summary.overwritten, 1u);
    EXPECT_EQ(desk.read("Sortwick/Misc/report 1.txt"), "new");
    EXPECT_FALSE(has("X/report 1.txt"));
    // The name already taken in the trash gives the next one.
    const std::string trash = trashHome.folder() + "Trash/";
    EXPECT_EQ(trashHome.read("Trash/files/report 1(2).txt"), "old");
    EXPECT_EQ(trashHome.read("Trash/files/report 1.txt"), "trashed before");
    ASSERT_EQ(summary.replaced.size(), 1u);
    EXPECT_EQ(summary.replaced[0].path, at("Misc/report 1.txt"));
    EXPECT_EQ(summary.replaced[0].keptAt, trash + "files/report 1(2).txt");

    const std::string info = trashHome.read("Trash/info/report 1(2).txt.trashinfo");
    // The info record holds the path percent-encoded, so the space appears as %20. The rest of the
    // path is compared as it stands, which needs a temporary folder whose path has nothing else to
    // encode.
    std::string encoded = at("Misc/report%201.txt");
    // Dots in the path are escaped because they would otherwise match any character. The date
    // can't be known beforehand, so only its shape is checked, and regex_match must cover the
    // whole text, which rules out extra lines.
    const std::regex valid(
        "\\[Trash Info\\]\nPath=" + std::regex_replace(encoded, std::regex("[.]"), "\\.") +
        "\nDeletionDate=[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\n");
    EXPECT_TRUE(std::regex_match(info, valid)) << info;
}

TEST_F(EnginePosix, SourceSwappedForAFifoWhileTheQuestionIsOpenReplacesNothing) {
    put("X/report.txt", "new");
    put("Misc/report.txt", "old");
    observer.answers = {ClashAnswer::Overwrite};
    observer.onAsk = [&] {
        // This runs while the clash is being asked about, so the engine has already seen an
        // ordinary file. The new contents survive as .new, and a FIFO takes over the name.
        const std::filesystem::path source = desk.path() / "Sortwick/X/report.txt";
        std::filesystem::rename(source, desk.path() / "Sortwick/X/.new");
        ASSERT_EQ(::mkfifo(source.c_str(), 0600), 0);
    };
    EXPECT_EQ(sort().overwritten, 0u);
    EXPECT_EQ(desk.read("Sortwick/Misc/report.txt"), "old");
    EXPECT_EQ(desk.read("Sortwick/X/.new"), "new");
    // An empty trash shows that the old file was not moved away before the swap was noticed.
    EXPECT_TRUE(trashHome.files().empty());
}

}  // namespace
}  // namespace sortwick::engine
