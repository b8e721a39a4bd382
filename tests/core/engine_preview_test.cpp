// The preview: a read-only look that tells what the next normal pass does with every file,
// checked against that very pass on generated trees, and for each reason a file stays.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "drop_folder_fixture.h"
#include "engine/engine.h"
#include "engine/preview.h"
#include "held_open.h"

namespace sortwick::engine {
namespace {

namespace fs = std::filesystem;
using common::GroupList;

// Every entry below the drop folder with its kind, size and time: what a preview must leave
// exactly as it was.
using TreeState = std::vector<std::tuple<std::string, bool, std::uintmax_t, std::int64_t>>;

// `relative` in the drop folder on `desktop`, its time set to `seconds` since 1970.
void putAt(const test::TempDir& desktop, const std::string& relative, std::int64_t seconds) {
    desktop.write("Sortwick/" + relative, relative);
    fs::last_write_time(
        desktop.path() / "Sortwick" / relative,
        std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(seconds))));
}

TreeState treeState(const fs::path& root) {
    TreeState state;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const bool folder = entry.is_directory();
        state.emplace_back(fs::relative(entry.path(), root).generic_string(), folder,
                           folder ? 0 : entry.file_size(),
                           entry.last_write_time().time_since_epoch().count());
    }
    std::sort(state.begin(), state.end());
    return state;
}

class EnginePreview : public test::DropFolderTest {
protected:
    Preview look() { return engine.preview(engine.previewTicket()); }

    const PreviewEntry* entryOf(const Preview& preview, const std::string& from) const {
        for (const PreviewEntry& entry : preview.entries) {
            if (entry.from == from) {
                return &entry;
            }
        }
        return nullptr;
    }
};

// A random tree of waiting files (loose, in stray folders, some of the same name) and files
// already in group folders, under a random list of extension, pattern and dated groups.
void generate(std::mt19937& random, const test::TempDir& desktop, GroupList& groups) {
    const std::vector<std::string> stems{"a", "b", "IMG_1", "invoice-7", "report", "Notes"};
    const std::vector<std::string> extensions{"pdf", "jpg", "txt", "gz", "", "PDF", "pdf.part"};
    const std::vector<std::string> folders{"", "Trip/", "Trip/Day 1/", "X/", "Docs/", "Misc/"};
    const std::vector<common::Group> candidates{{"pdf", "Docs"},
                                                {"invoice*", "Invoices"},
                                                {"jpg", "Pictures/<year>/<month>"},
                                                {"IMG_?", "Camera"},
                                                {"txt", "Docs/Texts"},
                                                {"*.gz", "Archives"},
                                                {"*", "All/<year>"},
                                                {"gz", "Zips"}};
    for (const common::Group& group : candidates) {
        if (random() % 2 == 0) {
            groups.push_back(group);
        }
    }
    std::shuffle(groups.begin(), groups.end(), random);
    const int count = 5 + static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) {
        const std::string& extension = extensions[random() % extensions.size()];
        std::string name = stems[random() % stems.size()];
        if (!extension.empty()) {
            name += "." + extension;
        }
        // Times over three years, some at the turn of a year.
        const std::int64_t seconds = 1735689600 + static_cast<std::int64_t>(random() % 94608000);
        putAt(desktop, folders[random() % folders.size()] + name, seconds);
    }
}

TEST_F(EnginePreview, TellsWhatTheNextPassJournalsAndChangesNothing) {
    std::size_t moves = 0;
    std::size_t clashes = 0;
    std::size_t stays = 0;
    for (unsigned seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        test::TempDir desktop;
        test::ScriptedObserver told;
        Engine fresh(fs, services, told, told);
        ASSERT_TRUE(fresh.setDropFolder(desktop.folder()).ready);
        std::mt19937 random(seed);
        GroupList groups;
        generate(random, desktop, groups);
        desktop.mkdir("Sortwick/Empty/Inner");  // a pass removes it; a preview must not
        fresh.setGroups(std::make_shared<const GroupList>(groups));

        const fs::path root = desktop.path() / "Sortwick";
        const TreeState before = treeState(root);
        const Preview preview = fresh.preview(fresh.previewTicket());
        EXPECT_EQ(treeState(root), before);
        EXPECT_FALSE(preview.cancelled);
        EXPECT_EQ(preview.moves + preview.clashes + preview.stays, preview.entries.size());
        EXPECT_TRUE(told.operations.empty());
        EXPECT_TRUE(told.scanned.empty());

        // Every clash answered Closed: the file stays.
        const PassSummary pass = fresh.runPass(PassKind::Normal);
        std::vector<std::pair<std::string, std::string>> journaled;
        for (const Operation& operation : told.operations) {
            if (operation.kind != OperationKind::FolderRemoved) {
                journaled.emplace_back(operation.from, operation.to);
            }
        }
        std::vector<std::pair<std::string, std::string>> previewed;
        for (const PreviewEntry& entry : preview.entries) {
            if (entry.fate == PreviewFate::Moves) {
                previewed.emplace_back(entry.from, entry.to);
            }
        }
        EXPECT_EQ(previewed, journaled);
        EXPECT_EQ(preview.clashes, pass.clashes);
        EXPECT_EQ(preview.entries.size(), pass.found);
        moves += preview.moves;
        clashes += preview.clashes;
        stays += preview.stays;
    }
    // The trees are such that every kind of outcome is met.
    EXPECT_GT(moves, 0U);
    EXPECT_GT(clashes, 0U);
    EXPECT_GT(stays, 0U);
}

TEST_F(EnginePreview, SaysWhyEachFileStays) {
    useGroups({{"pdf", "Docs"},
               {"txt", "Papers/Texts"},
               {"doc", "Blocked/Letters"},
               {"jpg", "Pictures/<year>"}});
    put("a.pdf");
    put("Docs/a.pdf");  // waiting at the destination
    put("Trip/b.pdf");
    put("X/b.pdf");         // two of one name: the second meets the first
    put("Pictures/p.jpg");  // in its dated group's fixed part, without a time
    fs.onFileInfo = [&](const std::string& path) -> std::optional<platform::Status> {
        if (path == at("Pictures/p.jpg")) {
            return platform::Status{5, "I/O error"};
        }
        return std::nullopt;
    };
    put("Blocked", "a file where a folder would go");
    put("l.doc");
    put("movie.mkv.part");  // a download under way
    put("new.txt");
    put("held.pdf");
    test::HeldOpenElsewhere held(at("held.pdf"));

    const Preview preview = look();
    const auto fate = [&](const std::string& from) {
        const PreviewEntry* entry = entryOf(preview, from);
        EXPECT_NE(entry, nullptr) << from;
        return entry != nullptr ? entry->fate : PreviewFate::Moves;
    };
    EXPECT_EQ(fate("a.pdf"), PreviewFate::Clashes);
    EXPECT_EQ(entryOf(preview, "a.pdf")->clashWith, "Docs/a.pdf");
    // Whichever the scan lists first moves; the other meets it there.
    const bool tripFirst = fate("Trip/b.pdf") == PreviewFate::Moves;
    const std::string first = tripFirst ? "Trip/b.pdf" : "X/b.pdf";
    const std::string second = tripFirst ? "X/b.pdf" : "Trip/b.pdf";
    EXPECT_EQ(fate(first), PreviewFate::Moves);
    EXPECT_EQ(entryOf(preview, first)->to, "Docs/b.pdf");
    EXPECT_EQ(fate(second), PreviewFate::Clashes);
    EXPECT_EQ(entryOf(preview, second)->clashWith, first);
    EXPECT_EQ(fate("Pictures/p.jpg"), PreviewFate::InPlace);
    EXPECT_EQ(fate("l.doc"), PreviewFate::Blocked);
    EXPECT_EQ(fate("movie.mkv.part"), PreviewFate::InUse);
    EXPECT_EQ(fate("new.txt"), PreviewFate::Moves);
    EXPECT_EQ(entryOf(preview, "new.txt")->to, "Papers/Texts/new.txt");
    // Where the system tells of files open elsewhere (Windows refuses their move instead).
    const platform::OpenResult dropFolder = real->openFolder(drop);
    if (held.held() && dropFolder.outcome == platform::OpenOutcome::Opened &&
        realServices->inUse(dropFolder.folder, "held.pdf", 0)) {
        EXPECT_EQ(fate("held.pdf"), PreviewFate::InUse);
    }
    EXPECT_FALSE(has("Misc"));  // nothing made
}

TEST_F(EnginePreview, FilesAnUndoPutBackStay) {
    useGroups({{"pdf", "Docs"}});
    put("a.pdf");
    sort();
    engine.undo(observer.operations);
    ASSERT_TRUE(has("a.pdf"));
    const Preview preview = look();
    ASSERT_EQ(preview.entries.size(), 1U);
    EXPECT_EQ(preview.entries[0].fate, PreviewFate::HeldBack);
    EXPECT_EQ(preview.stays, 1U);
}

TEST_F(EnginePreview, DatedFileWithoutATimeIsMarked) {
    useGroups({{"jpg", "Pictures/<year>"}});
    put("a.jpg");
    fs.onFileInfo = [](const std::string&) -> std::optional<platform::Status> {
        return platform::Status{5, "I/O error"};
    };
    const Preview preview = look();
    ASSERT_EQ(preview.entries.size(), 1U);
    EXPECT_TRUE(preview.entries[0].undated);
    EXPECT_EQ(preview.entries[0].to, "Pictures/a.jpg");
}

// A file that moves out of a place before another file arrives there leaves it free: the
// dated file in its group's fixed part goes to its year, and the undated one of the same name
// takes its old place, as the pass does it.
TEST_F(EnginePreview, APlaceLeftByAnEarlierFileIsFree) {
    useGroups({{"jpg", "Pictures/<year>"}});
    put("Pictures/x.jpg");
    put("Trip/x.jpg");
    fs.onFileInfo = [&](const std::string& path) -> std::optional<platform::Status> {
        if (path == at("Trip/x.jpg")) {
            return platform::Status{5, "I/O error"};
        }
        return std::nullopt;
    };
    const Preview preview = look();
    ASSERT_EQ(preview.entries.size(), 2U);
    const PreviewEntry& trip = *entryOf(preview, "Trip/x.jpg");
    EXPECT_EQ(trip.to, "Pictures/x.jpg");
    EXPECT_EQ(entryOf(preview, "Pictures/x.jpg")->fate, PreviewFate::Moves);
    // Whichever the scan lists first decides.
    if (preview.entries[0].from == "Pictures/x.jpg") {
        EXPECT_EQ(trip.fate, PreviewFate::Moves);
    } else {
        EXPECT_EQ(trip.fate, PreviewFate::Clashes);
        EXPECT_EQ(trip.clashWith, "Pictures/x.jpg");
    }
    const PassSummary pass = sort();
    EXPECT_EQ(pass.clashes, preview.clashes);
    EXPECT_EQ(pass.moved, preview.moves);
}

// The drop folder's own files are listed first and a stray folder's after them, so each
// one's place is met by a file of another folder: in either direction, and with the folder
// in the middle of three.
TEST_F(EnginePreview, FilesOfOneNameInTheFirstAndLastFoldersMeet) {
    useGroups({{"pdf", "Docs"}});
    put("a.pdf");
    put("Trip/a.pdf");
    put("Trip/Day/b.pdf");
    put("Trip/Day/Hour/b.pdf");
    put("Trip/Day/Hour/c.pdf");
    put("Trip/c.pdf");
    put("Trip/Day/Hour/a.pdf");
    const Preview preview = look();
    ASSERT_EQ(preview.entries.size(), 7U);
    EXPECT_EQ(preview.moves, 3U);
    EXPECT_EQ(preview.clashes, 4U);
    EXPECT_EQ(entryOf(preview, "a.pdf")->fate, PreviewFate::Moves);
    EXPECT_EQ(entryOf(preview, "Trip/a.pdf")->clashWith, "a.pdf");
    EXPECT_EQ(entryOf(preview, "Trip/Day/Hour/a.pdf")->clashWith, "a.pdf");
    // Each folder's files come before the folders inside it.
    EXPECT_EQ(entryOf(preview, "Trip/Day/Hour/b.pdf")->clashWith, "Trip/Day/b.pdf");
    EXPECT_EQ(entryOf(preview, "Trip/Day/Hour/c.pdf")->clashWith, "Trip/c.pdf");
}

TEST_F(EnginePreview, CancelledOnceATicketIsOld) {
    put("a.pdf");
    const std::uint64_t ticket = engine.previewTicket();
    engine.cancelPreviews();
    const Preview cancelled = engine.preview(ticket);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_TRUE(cancelled.entries.empty());
    EXPECT_FALSE(look().cancelled);
}

}  // namespace
}  // namespace sortwick::engine
