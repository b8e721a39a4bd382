#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "notice_texts.h"

namespace sortwick::win32 {
namespace {

app::SortNotice noticeOf(std::vector<app::FolderCount> folders, std::string name = {},
                         std::size_t questions = 0) {
    app::SortNotice notice;
    for (const app::FolderCount& folder : folders) {
        notice.files += folder.files;
    }
    notice.folders = std::move(folders);
    notice.name = std::move(name);
    notice.questions = questions;
    notice.passes = {7};
    return notice;
}

struct SummaryCase {
    const char* name;
    app::SortNotice notice;
    std::wstring summary;
};

class SortNoticeSummaryTest : public testing::TestWithParam<SummaryCase> {};

TEST_P(SortNoticeSummaryTest, SaysWhatMovedWhere) {
    EXPECT_EQ(sortNoticeSummary(GetParam().notice), GetParam().summary);
}

INSTANTIATE_TEST_SUITE_P(
    Notices, SortNoticeSummaryTest,
    testing::Values(
        SummaryCase{"OneFile", noticeOf({{"Pictures", 1}}, "holiday.jpg"),
                    L"Sorted holiday.jpg to Pictures"},
        SummaryCase{"NestedFolder", noticeOf({{"Pictures/2026", 1}}, "a.jpg"),
                    L"Sorted a.jpg to Pictures\\2026"},
        SummaryCase{"TheDropFolder", noticeOf({{"", 1}}, "a.txt"),
                    L"Sorted a.txt to the drop folder"},
        SummaryCase{
            "LongName", noticeOf({{"Misc", 1}}, std::string(40, 'a') + std::string(40, 'b')),
            L"Sorted " + std::wstring(28, L'a') + L"\u2026" + std::wstring(28, L'b') + L" to Misc"},
        SummaryCase{"TwoFolders", noticeOf({{"Pictures", 2}, {"Misc", 1}}),
                    L"Sorted 3 files: 2 to Pictures, 1 to Misc"},
        SummaryCase{"FourFoldersAllNamed", noticeOf({{"A", 4}, {"B", 3}, {"C", 2}, {"D", 1}}),
                    L"Sorted 10 files: 4 to A, 3 to B, 2 to C, 1 to D"},
        // With several folders sorted, each is named with the sorted folder it lies in.
        SummaryCase{"SeveralSortedFolders",
                    noticeOf({{"Docs", 2, "C:\\Users\\ann\\Downloads\\"},
                              {"", 1, "C:\\Users\\ann\\Downloads\\"},
                              {"Docs", 1, "C:\\Users\\ann\\Desktop\\Sortwick\\"}}),
                    L"Sorted 4 files: 2 to Downloads\\Docs, 1 to Downloads, 1 to Sortwick\\Docs"},
        SummaryCase{"FiveFoldersTheRestTogether",
                    noticeOf({{"A", 4}, {"B", 3}, {"C", 2}, {"D", 1}, {"E", 1}}),
                    L"Sorted 11 files: 4 to A, 3 to B, 2 to C, 2 to other folders"}),
    [](const testing::TestParamInfo<SummaryCase>& param) { return std::string(param.param.name); });

TEST(SortNoticeTextsTest, BalloonTellsTheQuestionsAndWhatAClickDoes) {
    EXPECT_EQ(sortNoticeBalloonText(noticeOf({{"Misc", 2}}, {}, 1)),
              L"Sorted 2 files: 2 to Misc\nSortwick asked you about 1 file\n"
              L"Click to see them in Recent Moves; Undo is in the tray menu.");
    EXPECT_EQ(sortNoticeBalloonText(noticeOf({{"Misc", 3}}, {}, 2)),
              L"Sorted 3 files: 3 to Misc\nSortwick asked you about 2 files\n"
              L"Click to see them in Recent Moves; Undo is in the tray menu.");
    // Without a journal there is nothing to show or undo.
    app::SortNotice unrecorded = noticeOf({{"Misc", 1}}, "a.txt");
    unrecorded.passes.clear();
    EXPECT_EQ(sortNoticeBalloonText(unrecorded), L"Sorted a.txt to Misc");
}

TEST(SortNoticeTextsTest, UndoItemNamesThePassWithItsAccessKeyAlone) {
    EXPECT_EQ(sortNoticeUndoItem(noticeOf({{"Misc", 1}}, "Tom & Jerry.txt")),
              L"&Undo: Sorted Tom && Jerry.txt to Misc");
}

TEST(PassStatusTextTest, NamesTheResultsFolderOnlyWhenSeveralAreSorted) {
    app::PassReport report;
    report.putBack = app::PutBackNews{3};
    report.dropFolder = "C:\\Users\\ann\\Desktop\\Sortwick\\";
    report.resultFolder = "C:\\Users\\ann\\Downloads\\";
    EXPECT_EQ(passStatusText(report), L"3 files put back stay until they change or you press Move");
    report.sortedFolders = 2;
    EXPECT_EQ(passStatusText(report),
              L"Downloads: 3 files put back stay until they change or you press Move");
}

}  // namespace
}  // namespace sortwick::win32
