/*
 * Runs whole sorting passes over a drop folder on disk and checks where the files ended up, what
 * was asked and what the pass reported. A test lays out files with put, names groups with
 * useGroups and calls sort or recheck; the tree is then mostly compared as a map of path to
 * content, so a lost, doubled or mixed-up file shows as a difference. The scripted observer
 * answers clashes from a list set beforehand and records questions, scans and summaries, which
 * pile up over the passes of one test. Hooks such as onAsk, onScan, beforeList and onMoveNoReplace
 * run inside a pass and change the tree or the engine at that moment, so they must be set before
 * the pass starts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "drop_folder_fixture.h"
#include "engine/engine.h"
#include "faulty_file_system.h"
#include "held_open.h"
#include "hidden.h"
#include "platform/file_system.h"
#include "platform/text_case.h"
#include "scripted_observer.h"
#include "temp_dir.h"

namespace sortwick::engine {
namespace {

using test::FaultyFileSystem;
using test::linkTo;
using test::native;
using test::ScriptedObserver;
using test::TempDir;
using Contents = std::map<std::string, std::string>;

class EnginePass : public test::DropFolderTest {
protected:
    // Every regular file of the drop folder with its content, but for the recovery folder
    // (the program's own, like the trash).
    Contents contents() const {
        Contents found;
        // The closing slash limits the match to what lies inside the recovery folder; a file whose
        // name merely begins the same way still counts.
        const std::string recovery = "Sortwick/" + std::string(platform::kRecoveryFolderName) + "/";
        for (const std::string& file : desk.files()) {
            if (!file.starts_with(recovery)) {
                // Keys drop the nine characters of "Sortwick/", so "Sortwick/Misc/a.txt" is found
                // as "Misc/a.txt". This relies on the desk holding files nowhere but in the drop
                // folder.
                found[file.substr(std::string("Sortwick/").size())] = desk.read(file);
            }
        }
        return found;
    }
    // The content of the file an Overwrite kept at `keptAt`.
    static std::string keptContent(const std::string& keptAt) {
        // The path is UTF-8 text, and a plain narrow string would be read in the system's code
        // page on Windows, so u8path does the conversion. Binary mode keeps line ends as they are
        // on disk.
        std::ifstream in(std::filesystem::u8path(keptAt), std::ios::binary);
        // A file that could not be opened reads as empty text, so a missing kept file fails the
        // caller's comparison instead of throwing here.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(EnginePass, MovesEveryFileByExtensionAndEndsOnTheDropFolder) {
    // The backslash in a group's folder separates levels: notes.pdf has to land in Docs/Pdf, two
    // folders deep. The extension matches whatever its case (Photo.JPG under "jpg"), and README,
    // having none, goes to Misc. The source folders Trip and Day 1 leave no trace in the
    // destination path.
    useGroups({{"jpg", "Images"}, {"pdf", "Docs\\Pdf"}});
    put("Photo.JPG", "p");
    put("Trip/notes.pdf", "n");
    put("Trip/Day 1/README", "r");
    sort();
    EXPECT_EQ(
        contents(),
        (Contents{{"Images/Photo.JPG", "p"}, {"Docs/Pdf/notes.pdf", "n"}, {"Misc/README", "r"}}));
    EXPECT_TRUE(observer.clashes.empty());
    ASSERT_EQ(observer.finished.size(), 1u);
    const engine::PassSummary& summary = observer.finished[0];
    EXPECT_EQ(summary.found, 3u);
    EXPECT_EQ(summary.moved, 3u);
    EXPECT_FALSE(summary.stopped);
}

TEST_F(EnginePass, EmptyPassStillRunsItsCourse) {
    desk.mkdir("Sortwick/Empty/Inner");
    sort();
    recheck();
    EXPECT_FALSE(has("Empty"));
    EXPECT_TRUE(observer.clashes.empty());
    // The recheck pass finds no Misc folder to list.
    EXPECT_EQ(observer.scanned, (std::vector<std::string>{drop, at("Empty/"), at("Empty/Inner/")}));
    // Both kinds of pass announce their start and deliver a summary even when there was no file to
    // move.
    EXPECT_EQ(observer.started, (std::vector<engine::PassKind>{engine::PassKind::Normal,
                                                               engine::PassKind::RecheckMisc}));
    EXPECT_EQ(observer.finished.size(), 2u);
}

// One answer to one fixed clash, with the tree it must leave. A file in `before` can occupy the
// names the answer would use first.
struct ClashCase {
    const char* name;
    ClashAnswer answer;
    Contents before;  // besides the incoming X/report.txt ("new") and Misc/report.txt ("old")
    Contents after;
    int askedAgain;  // questions of a second pass
};

// GoogleTest finds this overload through the parameter's type and prints the case name in its
// messages; without it the struct would be shown as raw bytes.
void PrintTo(const ClashCase& c, std::ostream* out) { *out << c.name; }

class Clashes : public EnginePass, public ::testing::WithParamInterface<ClashCase> {};

TEST_P(Clashes, AreAnsweredAsChosen) {
    const ClashCase& c = GetParam();
    put("X/report.txt", "new");
    put("Misc/report.txt", "old");
    for (const auto& [file, content] : c.before) {
        put(file, content);
    }
    observer.answers = {c.answer};
    sort();

    ASSERT_EQ(observer.clashes.size(), 1u);
    const engine::Clash& clash = observer.clashes[0];
    EXPECT_EQ(clash.incoming.path, at("X/report.txt"));
    EXPECT_EQ(clash.waiting.path, at("Misc/report.txt"));
    // "new" and "old" are three bytes each, so equal sizes are no reason to skip the question.
    EXPECT_EQ(clash.incoming.size, 3u);
    EXPECT_EQ(clash.waiting.size, 3u);
    EXPECT_TRUE(clash.waiting.modified.has_value());
    EXPECT_EQ(contents(), c.after);

    // The second pass runs with no answer scripted. The observer still holds the first question,
    // so the total is 1 + askedAgain: 2 after Closed, which left the file in X to clash again, and
    // 1 after Overwrite, which left nothing to ask about.
    observer.answers.clear();
    sort();
    EXPECT_EQ(observer.clashes.size(), 1u + c.askedAgain);
}

// A rename takes the first free number counting from 1: with report.txt and report(1).txt in Misc,
// the new file becomes report(2).txt. ERR numbers its files in the same way, without a further
// question. The value 7 is cast in as an answer the engine does not know, and it must act like
// Closed: both files stay, and the next pass asks once more.
INSTANTIATE_TEST_SUITE_P(
    Cases, Clashes,
    ::testing::Values(
        ClashCase{"Overwrite", ClashAnswer::Overwrite, {}, {{"Misc/report.txt", "new"}}, 0},
        ClashCase{"Rename",
                  ClashAnswer::Rename,
                  {},
                  {{"Misc/report.txt", "old"}, {"Misc/report(1).txt", "new"}},
                  0},
        ClashCase{"RenamePastTaken",
                  ClashAnswer::Rename,
                  {{"Misc/report(1).txt", "one"}},
                  {{"Misc/report.txt", "old"},
                   {"Misc/report(1).txt", "one"},
                   {"Misc/report(2).txt", "new"}},
                  0},
        ClashCase{"MoveToErr",
                  ClashAnswer::MoveToErr,
                  {},
                  {{"Misc/report.txt", "old"}, {"ERR/report.txt", "new"}},
                  0},
        ClashCase{"MoveToErrTakenGetsTheNextNumber",
                  ClashAnswer::MoveToErr,
                  {{"ERR/report.txt", "err"}, {"ERR/report(1).txt", "one"}},
                  {{"Misc/report.txt", "old"},
                   {"ERR/report.txt", "err"},
                   {"ERR/report(1).txt", "one"},
                   {"ERR/report(2).txt", "new"}},
                  0},
        ClashCase{"ClosedKeepsBoth",
                  ClashAnswer::Closed,
                  {},
                  {{"Misc/report.txt", "old"}, {"X/report.txt", "new"}},
                  1},
        ClashCase{"UnknownAnswerKeepsBoth",
                  static_cast<ClashAnswer>(7),
                  {},
                  {{"Misc/report.txt", "old"}, {"X/report.txt", "new"}},
                  1}),
    [](const auto& c) { return std::string(c.param.name); });

// The waiting file changes while the question about it is open: the answer is not acted on
// for a file the question did not show; it is asked about again with what it is now.
struct ChangedWaitingCase {
    const char* name;
    std::function<void(const TempDir& desk)> change;  // done while the first question is open
    ClashAnswer secondAnswer;
    std::uint64_t secondSize;  // the waiting file's size the second question shows
    Contents after;
    const char* kept;  // what the kept replaced file holds; empty when nothing was replaced
};

void PrintTo(const ChangedWaitingCase& c, std::ostream* out) { *out << c.name; }

class ChangedWaiting : public EnginePass,
                       public ::testing::WithParamInterface<ChangedWaitingCase> {};

TEST_P(ChangedWaiting, IsAskedAboutAgainWithWhatItIsNow) {
    const ChangedWaitingCase& c = GetParam();
    put("X/report.txt", "new");
    put("Misc/report.txt", "old");
    // The first Overwrite must not be carried out, because the waiting file changes under it; the
    // second answer is the one that counts.
    observer.answers = {ClashAnswer::Overwrite, c.secondAnswer};
    observer.onAsk = [&] {
        // The hook runs for each question, and the question being asked is already in the list, so
        // a size of 1 means the first. Without this test the file would change again during the
        // second question and that answer would be out of date too.
        if (observer.clashes.size() == 1) {
            c.change(desk);
        }
    };
    const PassSummary summary = sort();

    ASSERT_EQ(observer.clashes.size(), 2u);
    EXPECT_EQ(observer.clashes[0].waiting.size, 3u);
    EXPECT_EQ(observer.clashes[1].waiting.path, at("Misc/report.txt"));
    EXPECT_EQ(observer.clashes[1].waiting.size, c.secondSize);
    EXPECT_EQ(contents(), c.after);
    // The view compares the text of `kept`; comparing the pointer with "" would compare addresses.
    // A replaced file is listed only when an overwrite really took place, so the rename case
    // expects none.
    ASSERT_EQ(summary.replaced.size(), std::string_view(c.kept).empty() ? 0u : 1u);
    if (!summary.replaced.empty()) {
        // The kept copy must hold what the second question showed, such as "old and more", and not
        // the content from the time of the first.
        EXPECT_EQ(keptContent(summary.replaced[0].keptAt), c.kept);
    }
}

// The size 12 is the 3 bytes of "old" plus the 9 of " and more". In the middle case the size stays
// 3, so a change must be noticed by something other than the size.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangedWaiting,
    ::testing::Values(
        ChangedWaitingCase{"AppendedToThenOverwritten",
                           [](const TempDir& desk) {
                               // The unnamed stream is closed at the end of this statement, so the
                               // added text is on disk before the hook returns and the answer is
                               // looked at.
                               std::ofstream(desk.path() / "Sortwick/Misc/report.txt",
                                             std::ios::app | std::ios::binary)
                                   << " and more";
                           },
                           ClashAnswer::Overwrite, 12, Contents{{"Misc/report.txt", "new"}},
                           "old and more"},
        ChangedWaitingCase{"ReplacedBySameSizedFileThenOverwritten",
                           [](const TempDir& desk) {
                               // Written under another name and renamed over report.txt, so that
                               // the name now belongs to a different file of the same three bytes'
                               // length. The rename also takes "other" away again, which keeps it
                               // out of the expected tree.
                               desk.write("Sortwick/Misc/other", "odd");
                               std::filesystem::rename(desk.path() / "Sortwick/Misc/other",
                                                       desk.path() / "Sortwick/Misc/report.txt");
                           },
                           ClashAnswer::Overwrite, 3, Contents{{"Misc/report.txt", "new"}}, "odd"},
        ChangedWaitingCase{
            "AppendedToThenRenamed",
            [](const TempDir& desk) {
                std::ofstream(desk.path() / "Sortwick/Misc/report.txt",
                              std::ios::app | std::ios::binary)
                    << " and more";
            },
            ClashAnswer::Rename, 12,
            Contents{{"Misc/report.txt", "old and more"}, {"Misc/report(1).txt", "new"}}, ""}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(EnginePass, RenamesInOnePassNumberOnwards) {
    put("Misc/r.txt", "old");
    put("A/r.txt", "a");  // nested, so that the scan meets them in this order
    put("A/B/r.txt", "b");
    put("A/B/C/r.txt", "c");
    desk.mkdir("Sortwick/Misc/r(2).txt");  // a folder takes its number too
    observer.answers = {ClashAnswer::Rename, ClashAnswer::Rename, ClashAnswer::Rename};
    // The numbers given are 1 for "a", then 3 for "b", since the folder r(2).txt holds 2, then 4
    // for "c". Each rename has to see the names handed out earlier in the same pass.
    sort();
    EXPECT_EQ(contents(), (Contents{{"Misc/r.txt", "old"},
                                    {"Misc/r(1).txt", "a"},
                                    {"Misc/r(3).txt", "b"},
                                    {"Misc/r(4).txt", "c"}}));
}

TEST_F(EnginePass, QuestionTellsHowManyClashesFollow) {
    useGroups({{"pdf", "Docs"}, {"jpg", "Images"}});
    put("Misc/a.txt", "old");
    put("Docs/b.pdf", "old");
    put("X/a.txt", "a");       // clashes with a waiting file
    put("b.pdf", "b");         // so does this one
    put("c.txt", "c");         // the first of two of one name: moves
    put("Y/Z/c.txt", "c2");    // then clashes with it
    put("photo.jpg", "p");     // its folder is not there yet: no clash
    put("movie.mkv", "part");  // a download under way: never asked about
    put("movie.mkv.part", "rest");
    put("Misc/movie.mkv", "old");
    observer.answers = {ClashAnswer::Rename, ClashAnswer::Rename, ClashAnswer::Rename};
    sort();
    std::vector<std::size_t> later;
    // Three questions come up: X/a.txt, b.pdf and the second c.txt, so they announce 2, 1 and 0
    // more. The c.txt clash counts from the start although Misc/c.txt appears only during the
    // pass, while photo.jpg and the unfinished movie.mkv must not be counted.
    for (const Clash& clash : observer.clashes) {
        later.push_back(clash.laterClashes);
    }
    EXPECT_EQ(later, (std::vector<std::size_t>{2, 1, 0}));
    EXPECT_EQ(contents().count("Images/photo.jpg"), 1u);

    // The next pass looks afresh.
    put("W/a.txt", "w");
    observer.answers = {ClashAnswer::Closed};
    sort();
    // The three earlier questions are still in the list, so the fourth is the new one about
    // W/a.txt, with nothing after it.
    ASSERT_EQ(observer.clashes.size(), 4u);
    EXPECT_EQ(observer.clashes[3].laterClashes, 0u);
}

TEST_F(EnginePass, RenameOfANameAtTheLengthLimitEndsThePass) {
    // Every numbered variant is too long for the file system: none may count as taken.
    const std::string name = std::string(251, 'n') + ".txt";
    // The name has 251 + 4 = 255 characters, the usual limit for one name; "(1)" would make it
    // 258.
    put("Misc/" + name, "old");
    put("X/" + name, "new");
    observer.answers = {ClashAnswer::Rename};
    // If a name that is too long counted as taken, the search for a free number would go on from
    // one useless candidate to the next. Instead the pass ends after one question and both files
    // stay.
    sort();
    EXPECT_EQ(observer.clashes.size(), 1u);
    EXPECT_EQ(contents(), (Contents{{"Misc/" + name, "old"}, {"X/" + name, "new"}}));
}

TEST_F(EnginePass, HiddenFileAtTheDestinationIsNoClash) {
    put("X/.conf", "new");
    put("Misc/.conf", "old");
    // On Unix-like systems the leading dot already hides both files. Where hiding is an attribute,
    // as on Windows, only the waiting one is marked, so there the destination alone decides.
    ASSERT_TRUE(test::makeHidden(desk.path() / "Sortwick/Misc/.conf"));
    sort();
    EXPECT_TRUE(observer.clashes.empty());
    EXPECT_EQ(contents(), (Contents{{"Misc/.conf", "old"}, {"X/.conf", "new"}}));
}

TEST_F(EnginePass, OverwriteOfTheSameFileDeletesNothing) {
    put("Misc/h.txt", "one file");
    desk.mkdir("Sortwick/X");
    // Both names now lead to the same file, so making room by removing the waiting one, or moving
    // one name over the other, would cost a name.
    std::filesystem::create_hard_link(desk.path() / "Sortwick/Misc/h.txt",
                                      desk.path() / "Sortwick/X/h.txt");
    observer.answers = {ClashAnswer::Overwrite};
    const engine::PassSummary summary = sort();  // asked where the system reports the clash
    // These checks hold whether or not the question came up: nothing is counted as overwritten,
    // both names remain and the trash stays empty.
    EXPECT_EQ(summary.overwritten, 0u);
    EXPECT_EQ(contents(), (Contents{{"Misc/h.txt", "one file"}, {"X/h.txt", "one file"}}));
    EXPECT_TRUE(trashHome.files().empty());
}

TEST_F(EnginePass, OverwriteOfAFileInUseWaits) {
    put("X/report.txt", "new");
    put("Misc/report.txt", "old");
    {
        // Here the waiting file is the one in use, so the question is still asked and only the
        // overwrite is held off. The hold lasts for this block and ends before the contents are
        // read below.
        test::HeldOpenElsewhere held(at("Misc/report.txt"));
        ASSERT_TRUE(held.held());
        observer.answers = {ClashAnswer::Overwrite};
        sort();
    }
    EXPECT_EQ(observer.clashes.size(), 1u);
    EXPECT_EQ(contents(), (Contents{{"Misc/report.txt", "old"}, {"X/report.txt", "new"}}));
}

TEST_F(EnginePass, FilesInUseOrDownloadingStayUnasked) {
    put("busy.txt", "new");
    put("Misc/busy.txt", "old");
    put("movie.mkv", "part of it");
    put("movie.mkv.part", "rest");
    put("Misc/movie.mkv", "old");
    put("free.txt", "f");
    {
        // Here the incoming file is in use, so unlike above no question may be asked at all. That
        // free.txt still reaches Misc shows the pass went on past the files it left alone.
        test::HeldOpenElsewhere held(at("busy.txt"));
        ASSERT_TRUE(held.held());
        sort();
    }
    EXPECT_TRUE(observer.clashes.empty());
    EXPECT_EQ(contents(), (Contents{{"busy.txt", "new"},
                                    {"Misc/busy.txt", "old"},
                                    {"movie.mkv", "part of it"},
                                    {"movie.mkv.part", "rest"},
                                    {"Misc/movie.mkv", "old"},
                                    {"Misc/free.txt", "f"}}));
}

TEST_F(EnginePass, DownloadsUnderWayMakeNoFolder) {
    useGroups({{"mkv", "Videos"}});
    put("movie.mkv", "part of it");  // its partial twin beside it: still downloading
    put("movie.mkv.part", "rest");
    put("notes.txt.crdownload", "n");
    sort();
    // Nothing made that they would go to: the partial name's Misc would stay empty for good.
    EXPECT_FALSE(std::filesystem::exists(at("Videos")));
    EXPECT_FALSE(std::filesystem::exists(at("Misc")));
    EXPECT_EQ(contents(), (Contents{{"movie.mkv", "part of it"},
                                    {"movie.mkv.part", "rest"},
                                    {"notes.txt.crdownload", "n"}}));
}

TEST_F(EnginePass, RecheckMovesMiscFilesOnToNewGroups) {
    put("Misc/u.xyz", "u");
    put("Misc/p.pdf", "p");
    put("Misc/Old/q.pdf", "q");
    // No group takes pdf yet, so p.pdf stays, but q.pdf moves up from Misc/Old into Misc itself.
    recheck();
    EXPECT_TRUE(observer.clashes.empty());
    EXPECT_EQ(contents(),
              (Contents{{"Misc/u.xyz", "u"}, {"Misc/p.pdf", "p"}, {"Misc/q.pdf", "q"}}));
    // On disk "Misc"; where the system ignores case itself, the name as the pass asked.
    EXPECT_TRUE(platform::equalsIgnoreCase(observer.scanned.front(), at("Misc/")));

    useGroups({{"PDF", "Docs"}});
    // The tree is compared after two rechecks, so the files must also stay put once they are in
    // Docs. The group says "PDF" and still matches ".pdf".
    recheck();
    recheck();
    EXPECT_TRUE(observer.clashes.empty());
    EXPECT_EQ(contents(),
              (Contents{{"Misc/u.xyz", "u"}, {"Docs/p.pdf", "p"}, {"Docs/q.pdf", "q"}}));
    EXPECT_FALSE(has("Misc/Old"));
}

TEST_F(EnginePass, NormalPassLeavesSortedFilesAlone) {
    // The trailing backslash and the double slash must name the same folders as "Docs/Pdf" and
    // "Notes"; otherwise the files already there would look unsorted.
    useGroups({{"jpg", "Images"}, {"pdf", "Docs\\Pdf\\"}, {"txt", "Notes//"}});
    // Being in a group's folder is enough, even with the wrong extension: i.pdf stays in images,
    // whose lower case also counts as Images. Misc/m.pdf has a group but stays, as only the
    // recheck pass moves files on from Misc.
    Contents sorted{{"ERR/e.pdf", "e"},   {"Misc/m.pdf", "m"},     {"images/i.pdf", "i"},
                    {"Notes/n.txt", "n"}, {"Docs/Pdf/p.pdf", "p"}, {"Misc/m.jpg", "j"}};
    for (const auto& [file, content] : sorted) {
        put(file, content);
    }
    // With answers at hand, a question wrongly asked would be acted on and could show in the
    // contents as well as in the list of clashes.
    observer.answers = {ClashAnswer::Overwrite, ClashAnswer::Overwrite};
    sort();
    sort();
    EXPECT_TRUE(observer.clashes.empty());
    EXPECT_EQ(contents(), sorted);
}

TEST_F(EnginePass, DeletedGroupsFolderIsSortedOutAndRemoved) {
    useGroups({{"txt", "Notes"}});
    // No group names Docs any more, so it is treated like any stray folder: its files are sorted
    // by today's groups and the emptied folder goes.
    put("Docs/a.pdf", "a");
    put("Docs/b.txt", "b");
    sort();
    EXPECT_EQ(contents(), (Contents{{"Misc/a.pdf", "a"}, {"Notes/b.txt", "b"}}));
    EXPECT_FALSE(has("Docs"));
}

TEST_F(EnginePass, NothingLeavesThroughALinkedFolder) {
    TempDir outside;
    if (!linkTo(outside.path(), desk.path() / "Sortwick" / "Images") ||
        !linkTo(outside.path(), desk.path() / "Sortwick" / "Deep")) {
        GTEST_SKIP() << "no symbolic links here";
    }
    // The link Images is the destination itself, while Deep is only the level above Png, so every
    // level of a destination has to be checked, not just the last.
    useGroups({{"jpg", "Images"}, {"png", "Deep\\Png"}});
    put("p.jpg", "p");
    put("X/q.png", "q");
    sort();
    EXPECT_EQ(contents(), (Contents{{"p.jpg", "p"}, {"X/q.png", "q"}}));
    EXPECT_TRUE(std::filesystem::is_empty(outside.path()));

    // The recheck pass scans the Misc folder by name: a link of that name is not it.
    TempDir elsewhere;
    elsewhere.write("o.pdf", "o");
    ASSERT_TRUE(linkTo(elsewhere.path(), desk.path() / "Sortwick" / "MISC"));
    // Now pdf has a group, so o.pdf would move to Docs if the recheck followed the link named
    // MISC.
    useGroups({{"jpg", "Images"}, {"png", "Deep\\Png"}, {"pdf", "Docs"}});
    recheck();
    EXPECT_EQ(elsewhere.files(), std::vector<std::string>{"o.pdf"});
    EXPECT_EQ(contents(), (Contents{{"p.jpg", "p"}, {"X/q.png", "q"}}));
}

// Levels swapped for links while a pass runs: the pass works through the folders it holds,
// so nothing outside comes in, nothing inside goes out, and a link is left alone quietly.
class SwappedLevels : public EnginePass {
protected:
    // Tries out a link first, as some systems refuse to make one; a skip raised in SetUp keeps the
    // test body from running.
    void SetUp() override {
        EnginePass::SetUp();
        outside.write("sentinel.txt", "outside");
        // An empty folder is what a pass removes on its way, so Sub would disappear if a pass ever
        // worked through the link.
        outside.mkdir("Sub");
        if (!linkTo(outside.path(), desk.path() / "probe")) {
            GTEST_SKIP() << "no symbolic links here";
        }
        std::filesystem::remove(desk.path() / "probe");
    }

    // Parks the drop folder's `relative` under a hidden name inside it and puts a link to
    // the outside folder in its place.
    void swapForLink(const std::string& relative) const {
        const std::filesystem::path level = desk.path() / "Sortwick" / native(relative);
        // The level has to be renamed first to free its name for the link. The parked name is
        // fixed, so a test can swap just one level in each parent folder.
        std::filesystem::rename(level, level.parent_path() / ".parked");
        // A failed assertion leaves this helper only; the calling test runs on.
        ASSERT_TRUE(linkTo(outside.path(), level));
    }
    void expectOutsideUntouched() const {
        EXPECT_EQ(outside.files(), std::vector<std::string>{"sentinel.txt"});
        EXPECT_EQ(outside.read("sentinel.txt"), "outside");
        EXPECT_TRUE(std::filesystem::is_directory(outside.path() / "Sub"));
    }

    TempDir outside;
};

TEST_F(SwappedLevels, StrayFolderSwappedAfterItWasOpenedBringsNothingIn) {
    put("X/b.txt", "b");
    fs.beforeList = [&](const std::string& folder) {
        if (folder == at("X/")) {
            fs.beforeList = nullptr;
            swapForLink("X");
        }
    };
    sort();
    expectOutsideUntouched();
    EXPECT_TRUE(std::filesystem::is_symlink(desk.path() / "Sortwick/X"));
    // b.txt went along with the renamed folder and stays there, and sentinel.txt did not come in
    // through the link: the pass neither sorts what X now points to nor reports an error.
    EXPECT_EQ(contents(), (Contents{{".parked/b.txt", "b"}}));
    EXPECT_TRUE(observer.errors.empty());
}

TEST_F(SwappedLevels, DestinationSwappedDuringAPassTakesNothingOut) {
    useGroups({{"pdf", "Texts"}});
    put("a.pdf", "a");
    put("b.pdf", "b");
    int asked = 0;
    services.onInUse = [&](const std::string&) -> std::optional<bool> {
        // The hook counts the in-use checks: at the second, one file has been moved and the other
        // is about to be. Returning no value leaves the check to take its normal course, so the
        // second move goes ahead.
        if (++asked == 2) {  // the first file is in Texts: its folder is known to the pass
            swapForLink("Texts");
        }
        return std::nullopt;
    };
    sort();
    expectOutsideUntouched();
    // Both files lie in the folder that was called Texts when the pass first used it. The second
    // one followed the held folder to its new name, where a lookup by path would have sent it
    // through the link to the outside.
    EXPECT_EQ(contents(), (Contents{{".parked/a.pdf", "a"}, {".parked/b.pdf", "b"}}));
    EXPECT_TRUE(observer.errors.empty());
}

TEST_F(SwappedLevels, SourceSwappedWhileTheQuestionIsOpenNeverReplacesTheWaitingFile) {
    put("X/report.txt", "new");
    put("Misc/report.txt", "old");
    observer.answers = {ClashAnswer::Overwrite};
    observer.onAsk = [&] {
        // While the question is open, the incoming file gives up its name to a link that leads
        // outside. The Overwrite was meant for the file shown, so it must replace nothing, and the
        // link stays as it is.
        std::filesystem::rename(desk.path() / "Sortwick/X/report.txt",
                                desk.path() / "Sortwick/X/.new");
        ASSERT_TRUE(linkTo(outside.path() / "sentinel.txt", desk.path() / "Sortwick/X/report.txt"));
    };
    const engine::PassSummary summary = sort();
    EXPECT_EQ(summary.overwritten, 0u);
    expectOutsideUntouched();
    EXPECT_EQ(contents(), (Contents{{"Misc/report.txt", "old"}, {"X/.new", "new"}}));
    EXPECT_TRUE(std::filesystem::is_symlink(desk.path() / "Sortwick/X/report.txt"));
}

TEST_F(EnginePass, FolderThatCannotBeMadeLeavesTheFileQuietly) {
    put("a.txt", "a");
    // Each attempt to make a folder fails, so Misc cannot come into being and a.txt has nowhere to
    // go.
    fs.onCreateFolder = [](const std::string&) -> std::optional<platform::Status> {
        return platform::Status{28, "No space left on device"};
    };
    sort();
    EXPECT_EQ(contents(), (Contents{{"a.txt", "a"}}));
    EXPECT_TRUE(observer.errors.empty());
    EXPECT_TRUE(observer.clashes.empty());
}

TEST_F(EnginePass, StopEndsThePassBeforeTheNextFileAndEveryLaterPass) {
    for (const char* file : {"a.txt", "b.txt", "c.txt"}) {
        put(file);
    }
    // A stop asked for (as from another thread) while the first file moves.
    fs.onMoveNoReplace = [&](const std::string&) -> std::optional<platform::MoveResult> {
        // The hook runs as the first file is being moved and returns no result of its own, so that
        // move is completed. The stop takes effect before the second file, which gives moved == 1.
        engine.requestStop();
        return std::nullopt;
    };
    const engine::PassSummary summary = sort();
    EXPECT_TRUE(summary.stopped);
    EXPECT_EQ(summary.moved, 1u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(desk.path() / "Sortwick/Misc"),
                            std::filesystem::directory_iterator()),
              1);

    fs.onMoveNoReplace = nullptr;
    const std::size_t started = observer.started.size();
    // A stop lasts: a later pass returns at once with stopped set and does not even announce its
    // start to the observer. The three files are all still there, one of them in Misc.
    EXPECT_TRUE(sort().stopped);
    EXPECT_EQ(observer.started.size(), started);
    EXPECT_EQ(contents().size(), 3u);
}

TEST_F(EnginePass, StopDuringAQuestionActsOnNoAnswer) {
    put("X/report.txt", "new");
    put("Misc/report.txt", "old");
    observer.answers = {ClashAnswer::Overwrite};
    // The stop arrives before the scripted Overwrite is returned, so the engine has to look for a
    // stop again after the question and before it acts.
    observer.onAsk = [&] { engine.requestStop(); };
    sort();
    EXPECT_EQ(contents(), (Contents{{"Misc/report.txt", "old"}, {"X/report.txt", "new"}}));
}

TEST_F(EnginePass, FileVanishingBeforeItsMoveIsPassedOverQuietly) {
    put("a.txt");
    put("b.txt", "b");
    observer.onScan = [&] {
        if (observer.scanned.size() == 1) {  // the listing is done, the files' turn comes
            std::filesystem::remove(desk.path() / "Sortwick/a.txt");
        }
    };
    sort();
    // The missing a.txt costs neither an error nor a question, and b.txt after it is still sorted.
    EXPECT_EQ(contents(), (Contents{{"Misc/b.txt", "b"}}));
    EXPECT_TRUE(observer.clashes.empty());
    EXPECT_TRUE(observer.errors.empty());
}

TEST_F(EnginePass, GroupEditedDuringAPassAppliesToTheNextFile) {
    put("a.pdf", "a");
    put("b.pdf", "b");
    // Handed over while the first file moves, as from another thread.
    fs.onMoveNoReplace = [&](const std::string&) -> std::optional<platform::MoveResult> {
        fs.onMoveNoReplace = nullptr;
        // The first file's destination was settled before this call, so it still goes to Misc; the
        // new group counts from the second file on.
        useGroups({{"pdf", "Docs"}});
        return std::nullopt;
    };
    sort();
    Contents after = contents();
    ASSERT_EQ(after.size(), 2u);
    // Which of the two files comes first depends on the listing, so the test counts one file in
    // Docs instead of naming it.
    EXPECT_EQ(std::count_if(after.begin(), after.end(),
                            [](const auto& file) { return file.first.starts_with("Docs/"); }),
              1);
}

TEST_F(EnginePass, ManyFilesInOnePass) {
    // More than a 16-bit count, spread so that no folder grows large: systems that look names
    // up case-insensitively by scanning (Wine) slow down with the size of a folder.
    constexpr int kFolders = 110;
    // 110 folders of 300 files make 33000, just above 32767, the most a signed 16-bit number
    // holds.
    constexpr int kFilesEach = 300;
    constexpr int kExtensions = 40;
    common::GroupList groups;
    // The loop stops one short, so e0 to e38 get a group and e39 has none; its files must end up
    // in Misc.
    for (int e = 0; e + 1 < kExtensions; ++e) {
        groups.push_back({"e" + std::to_string(e), "G" + std::to_string(e)});
    }
    useGroups(groups);
    for (int f = 0; f < kFolders; ++f) {
        std::string folder = "In" + std::to_string(f) + "/";
        desk.mkdir("Sortwick/" + folder);
        for (int i = 0; i < kFilesEach; ++i) {
            // Folder and file number together make each name unique, so no two files can clash.
            // The running number f * 300 + i goes from 0 to 32999 without gaps, which spreads the
            // 40 extensions evenly.
            std::string name = std::to_string(f) + "-" + std::to_string(i) + ".e" +
                               std::to_string((f * kFilesEach + i) % kExtensions);
            // The call returns an error value, so false means the file was made. It goes through
            // the real file system directly.
            ASSERT_FALSE(real->createEmptyFile(at(folder + name)));
        }
    }
    sort();
    std::map<std::string, int> perFolder;
    for (const std::string& file : desk.files()) {
        ++perFolder[file.substr(0, file.rfind('/'))];
    }
    std::map<std::string, int> expected;
    for (int e = 0; e + 1 < kExtensions; ++e) {
        // 33000 / 40 is exactly 825 files for each extension, with nothing lost in the division.
        expected["Sortwick/G" + std::to_string(e)] = kFolders * kFilesEach / kExtensions;
    }
    expected["Sortwick/Misc"] = kFolders * kFilesEach / kExtensions;
    // The maps must match entirely, so a single file left behind in an In folder would fail the
    // test as an extra key.
    EXPECT_EQ(perFolder, expected);
    // A second pass over the sorted tree may neither lose a file nor ask anything, and by its end
    // the emptied source folders are gone.
    sort();
    EXPECT_EQ(desk.files().size(), static_cast<std::size_t>(kFolders * kFilesEach));
    EXPECT_FALSE(has("In0"));
    EXPECT_TRUE(observer.clashes.empty());
}

}  // namespace
}  // namespace sortwick::engine
