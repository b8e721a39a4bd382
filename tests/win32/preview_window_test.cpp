#include "preview_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sortwick::win32 {
namespace {

engine::PreviewEntry entry(std::string from, engine::PreviewFate fate = engine::PreviewFate::Moves,
                           std::string to = {}, std::string clashWith = {}, bool undated = false) {
    engine::PreviewEntry made;
    made.from = std::move(from);
    made.to = std::move(to);
    made.clashWith = std::move(clashWith);
    made.fate = fate;
    made.undated = undated;
    return made;
}

engine::Preview previewOf(std::vector<engine::PreviewEntry> entries, std::size_t moves = 0,
                          std::size_t clashes = 0, std::size_t stays = 0) {
    engine::Preview preview;
    preview.entries = std::move(entries);
    preview.moves = moves;
    preview.clashes = clashes;
    preview.stays = stays;
    return preview;
}

std::vector<std::string> shownFrom(const PreviewRows& rows) {
    std::vector<std::string> shown;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        shown.push_back(rows.at(row).from);
    }
    return shown;
}

struct FilterCase {
    const char* name;
    std::string filter;
    std::vector<std::string> shown;
};

class PreviewFilterTest : public testing::TestWithParam<FilterCase> {};

TEST_P(PreviewFilterTest, ShowsTheFilesWhoseNameHoldsTheText) {
    PreviewRows rows;
    rows.setPreview(previewOf({entry("Invoice-2026.pdf"), entry("Trip/invoice.txt"),
                               entry("Invoices/notes.pdf"), entry("Caf\xC3\xA9.txt")}));
    rows.setFilter(GetParam().filter);
    EXPECT_EQ(shownFrom(rows), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, PreviewFilterTest,
    testing::Values(FilterCase{"Empty",
                               "",
                               {"Invoice-2026.pdf", "Trip/invoice.txt", "Invoices/notes.pdf",
                                "Caf\xC3\xA9.txt"}},
                    FilterCase{"AnyCase", "INVOICE", {"Invoice-2026.pdf", "Trip/invoice.txt"}},
                    // The folders on the file's way are not its name.
                    FilterCase{"NameOnly", "trip", {}},
                    FilterCase{"Extension", ".PDF", {"Invoice-2026.pdf", "Invoices/notes.pdf"}},
                    FilterCase{"BeyondAscii", "CAF\xC3\x89", {"Caf\xC3\xA9.txt"}},
                    FilterCase{"NoName", "zzz", {}}),
    [](const testing::TestParamInfo<FilterCase>& param) { return std::string(param.param.name); });

TEST(PreviewRowsTest, KeepsTheFilterForTheNextPreview) {
    PreviewRows rows;
    rows.setPreview(previewOf({entry("a.txt")}));
    rows.setFilter("b");
    EXPECT_EQ(rows.size(), 0U);
    rows.setPreview(previewOf({entry("a.txt"), entry("b.txt")}));
    EXPECT_EQ(shownFrom(rows), std::vector<std::string>{"b.txt"});
    rows.setFilter("");
    EXPECT_EQ(rows.size(), 2U);
}

TEST(PreviewTextsTest, CountsTheFilesByTheirFate) {
    std::vector<engine::PreviewEntry> many(412, entry("a.txt"));
    EXPECT_EQ(previewCountText(previewOf(many, 398, 9, 5)),
              L"412 files: 398 to move, 9 would clash, 5 stay");
    EXPECT_EQ(previewCountText(previewOf({entry("a.txt")}, 1)),
              L"1 file: 1 to move, 0 would clash, 0 stay");
    engine::Preview none;
    none.noDropFolder = true;
    EXPECT_EQ(previewCountText(none), L"The drop folder is not there.");
}

struct ReasonCase {
    const char* name;
    engine::PreviewEntry entry;
    std::wstring reason;
};

class PreviewReasonTest : public testing::TestWithParam<ReasonCase> {};

TEST_P(PreviewReasonTest, SaysWhyAFileStays) {
    EXPECT_EQ(previewReasonText(GetParam().entry), GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Fates, PreviewReasonTest,
    testing::Values(
        ReasonCase{"Moves", entry("a.txt", engine::PreviewFate::Moves, "Misc/a.txt"), L""},
        ReasonCase{"Clashes",
                   entry("Trip/a.txt", engine::PreviewFate::Clashes, "Misc/a.txt", "Misc/a.txt"),
                   L"would clash with Misc\\a.txt"},
        ReasonCase{"InUse", entry("a.txt", engine::PreviewFate::InUse),
                   L"stays: in use or still downloading"},
        ReasonCase{"HeldBack", entry("a.txt", engine::PreviewFate::HeldBack),
                   L"stays: put back by an undo"},
        ReasonCase{"InPlace", entry("Misc/Deep/a.txt", engine::PreviewFate::InPlace),
                   L"stays: already in its folder"},
        ReasonCase{"Blocked", entry("a.txt", engine::PreviewFate::Blocked),
                   L"stays: a file or folder is in the way"},
        ReasonCase{"Undated",
                   entry("a.jpg", engine::PreviewFate::Moves, "Pictures/a.jpg", {}, true),
                   L"its date cannot be read"},
        ReasonCase{
            "UndatedAndClashes",
            entry("a.jpg", engine::PreviewFate::Clashes, "Pictures/a.jpg", "Pictures/a.jpg", true),
            L"would clash with Pictures\\a.jpg; its date cannot be read"}),
    [](const testing::TestParamInfo<ReasonCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace sortwick::win32
