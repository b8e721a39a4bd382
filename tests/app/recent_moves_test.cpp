/*
 * Checks how RecentMoves turns a journal on disk into rows to show, filter and locate. Each test
 * has its own temporary state folder: journal() writes made-up operations through the real
 * engine::Journal, and read() loads them back as the program would. The parameterized test then
 * asks placeOf for the path of one row and expects an answer only for paths that stay below the
 * drop folder. The drop folder is just a string here; no test creates it.
 */
#include "app/recent_moves.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/journal.h"
#include "platform/file_system.h"
#include "temp_dir.h"

namespace sortwick::app {
namespace {

using engine::Operation;
using engine::OperationKind;
using test::TempDir;

Operation record(std::uint64_t pass, OperationKind kind, std::string from, std::string to) {
    Operation operation;
    // The time follows from the pass, so a test can state it exactly: pass 2 gives 1'700'000'002.
    operation.time = 1'700'000'000 + static_cast<std::int64_t>(pass);
    operation.pass = pass;
    operation.kind = kind;
    operation.from = std::move(from);
    operation.to = std::move(to);
    return operation;
}

// It returns void because ASSERT_TRUE leaves the function it stands in with a plain return.
void journal(const TempDir& state, const std::vector<Operation>& operations) {
    const std::unique_ptr<platform::FileSystem> fs = platform::makeNativeFileSystem();
    engine::Journal written(*fs);
    ASSERT_TRUE(written.open(state.folder()));
    for (const Operation& operation : operations) {
        written.append(operation);
    }
    // The rows are read back through another file system object, so everything has to be written
    // out by now.
    written.sync();
}

RecentMoves read(const TempDir& state, const std::string& dropFolder = "/drop/") {
    // The file system is a temporary that is gone once this returns, so the rows must not depend
    // on it later.
    return RecentMoves::read(*platform::makeNativeFileSystem(), state.folder(), dropFolder);
}

// Lists the rows that pass the current filter, since size() and row() follow it while total() does
// not.
std::vector<std::string> names(const RecentMoves& moves) {
    std::vector<std::string> shown;
    for (std::size_t row = 0; row < moves.size(); ++row) {
        shown.push_back(moves.row(row).name);
    }
    return shown;
}

// Within a pass, too, the operation written last comes first. A row is named after the last level
// of its destination, so the renamed file shows as "STRASSE(1).JPG"; the removed folder has no
// destination and takes its name from `from`.
TEST(RecentMoves, RowsAreNewestFirstWithTheirDataAndTheFilterIgnoresCase) {
    TempDir state;
    journal(state, {record(1, OperationKind::Moved, "Trip/IMG_1.jpg", "Images/IMG_1.jpg"),
                    record(1, OperationKind::FolderRemoved, "Trip", ""),
                    record(2, OperationKind::Renamed, "Straße.JPG", "Images/STRASSE(1).JPG"),
                    record(2, OperationKind::MovedToErr, "notes.txt", "ERR/notes.txt")});
    RecentMoves moves = read(state);
    EXPECT_EQ(moves.outcome(), JournalReadOutcome::Read);
    EXPECT_EQ(names(moves),
              (std::vector<std::string>{"notes.txt", "STRASSE(1).JPG", "Trip", "IMG_1.jpg"}));
    const RecentMove newest = moves.row(0);
    EXPECT_EQ(newest.kind, OperationKind::MovedToErr);
    EXPECT_EQ(newest.pass, 2u);
    EXPECT_EQ(newest.time, 1'700'000'002);
    EXPECT_EQ(newest.from, "notes.txt");
    EXPECT_EQ(newest.to, "ERR/notes.txt");

    moves.setFilter("jpg");
    EXPECT_EQ(names(moves), (std::vector<std::string>{"STRASSE(1).JPG", "IMG_1.jpg"}));
    EXPECT_EQ(moves.total(), 4u);
    moves.setFilter("images");  // the folder is not the name
    EXPECT_TRUE(names(moves).empty());
    moves.setFilter("");
    EXPECT_EQ(moves.size(), 4u);
}

// A journal that was never written counts as read with no rows. A file standing where its folder
// should be is a failure, told apart by the outcome, since both have zero rows.
TEST(RecentMoves, NoJournalGivesNoRowsAndAnUnreadableOneSaysSo) {
    TempDir state;
    const RecentMoves none = read(state);
    EXPECT_EQ(none.outcome(), JournalReadOutcome::Read);
    EXPECT_EQ(none.size(), 0u);

    state.write("sortwick", "a file where the journal's folder should be");
    const RecentMoves unreadable = RecentMoves::read(
        *platform::makeNativeFileSystem(), state.folder() + "sortwick" + platform::kSeparator, {});
    EXPECT_EQ(unreadable.outcome(), JournalReadOutcome::Unreadable);
    EXPECT_EQ(unreadable.size(), 0u);
}

struct PlaceCase {
    const char* name;
    OperationKind kind;
    const char* from;
    const char* to;
    bool inside;
};

class RecentMovesPlace : public ::testing::TestWithParam<PlaceCase> {};

// Show in Folder goes only where the journal's path stays inside the drop folder: a damaged
// or forged journal cannot point the file manager elsewhere.
TEST_P(RecentMovesPlace, OnlyInsideTheDropFolder) {
    const PlaceCase& c = GetParam();
    TempDir state;
    journal(state, {record(1, c.kind, c.from, c.to)});
    const std::string drop = std::string("/drop") + platform::kSeparator;
    const RecentMoves moves = read(state, drop);
    // The row is listed whether or not its path is accepted; the refusal concerns only its place.
    ASSERT_EQ(moves.size(), 1u);
    const std::optional<std::string> place = moves.placeOf(0);
    if (!c.inside) {
        // The message is evaluated only when the check fails, which is when `place` holds a value
        // to print.
        EXPECT_FALSE(place) << *place;
        return;
    }
    ASSERT_TRUE(place);
    std::string expected = drop;
    // A removed folder is located by where it was, everything else by where it went. The journal's
    // "/" becomes the platform's separator, as placeOf must return a native path.
    for (const char* at = c.kind == OperationKind::FolderRemoved ? c.from : c.to; *at; ++at) {
        expected += *at == '/' ? platform::kSeparator : *at;
    }
    EXPECT_EQ(*place, expected);
}

// The path is judged level by level, not by where it would end up: "./a.pdf" and "Docs//a.pdf"
// would resolve to places inside, yet they are refused like "..". For Restored the absolute `from`
// does not matter, because `to` is the path that is used.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecentMovesPlace,
    ::testing::Values(
        PlaceCase{"Moved", OperationKind::Moved, "a.pdf", "Docs/a.pdf", true},
        PlaceCase{"Nested", OperationKind::Moved, "a.pdf", "Docs/Pdf/a.pdf", true},
        PlaceCase{"RemovedFolder", OperationKind::FolderRemoved, "Trip/Day 1", "", true},
        PlaceCase{"Restored", OperationKind::Restored, "/trash/files/a.pdf", "Docs/a.pdf", true},
        PlaceCase{"Absolute", OperationKind::Moved, "a.pdf", "/etc/passwd", false},
        PlaceCase{"Up", OperationKind::Moved, "a.pdf", "../outside/a.pdf", false},
        PlaceCase{"UpInTheMiddle", OperationKind::Moved, "a.pdf", "Docs/../../a.pdf", false},
        PlaceCase{"Dot", OperationKind::Moved, "a.pdf", "./a.pdf", false},
        PlaceCase{"EmptyLevel", OperationKind::Moved, "a.pdf", "Docs//a.pdf", false},
        PlaceCase{"RemovedFolderUp", OperationKind::FolderRemoved, "..", "", false}),
    [](const auto& param) { return std::string(param.param.name); });

// The path itself is one accepted above, so the empty drop folder alone is what leaves the row
// without a place.
TEST(RecentMoves, NoPlaceWithoutADropFolder) {
    TempDir state;
    journal(state, {record(1, OperationKind::Moved, "a.pdf", "Docs/a.pdf")});
    EXPECT_FALSE(read(state, "").placeOf(0));
}

}  // namespace
}  // namespace sortwick::app
