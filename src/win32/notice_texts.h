#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/clash_question.h"
#include "app/notice.h"
#include "app/sort_notice.h"
#include "app/view.h"
#include "engine/engine.h"

namespace sortwick::win32 {

// The words of the application's notices, reports and tips, from the front end's one table
// of texts.
std::wstring noticeText(const app::Notice& notice);
// What an undo put back and what it could not, naming `firstFiles` among those put back.
std::wstring undoReportText(const engine::UndoReport& report,
                            const std::vector<std::string>& firstFiles = {});
// True for a notice that tells of a success only (an undo that put back all it took),
// shown with the information icon; every other notice is a warning.
bool isGoodNews(const app::Notice& notice);
// The tray menu's "&Undo Last Sort" with what it would take back ("(12 files, 14:05)").
std::wstring undoActionText(const app::UndoTarget& target);
// What a pass did in a few words, the time as the user's locale writes it.
std::wstring passNewsText(const app::PassNews& news);
// The files an undo put back, which stay where they are.
std::wstring putBackText(const app::PutBackNews& putBack);
// The status line after a pass: the latest result, or the drop folder, with the note first.
// With `paused`, it says first that sorting is paused.
std::wstring passStatusText(const app::PassReport& report, bool paused = false);
// A problem with the preferences file.
std::wstring preferencesProblemText(const app::notice::PreferencesProblem& problem);
// The status line while sorting is paused.
std::wstring pausedText();
// The box when no program opened the drop folder `folder`.
std::wstring dropFolderNotOpenedText(const std::string& folder);
// How far long work has got, the numbers grouped as the user's locale groups them.
std::wstring progressText(const app::WorkProgress& progress);
std::wstring trayTipText(const app::TrayTip& tip);
// The tray's balloon when the question waits while the user works in another program.
std::wstring questionWaitsText(const app::ClashQuestion& question);
// The sentence of a notice after sorting: "Sorted 3 files: 2 to Pictures, 1 to Misc", or for
// one file "Sorted holiday.jpg to Pictures"; the three folders with the most files, the
// others together; a long name shortened in its middle.
std::wstring sortNoticeSummary(const app::SortNotice& notice);
// The tray balloon's text of such a notice: the sentence, the questions asked, and what a
// click and the tray menu offer.
std::wstring sortNoticeBalloonText(const app::SortNotice& notice);
// The tray menu's Undo item while the notice is the latest: it names what it undoes.
std::wstring sortNoticeUndoItem(const app::SortNotice& notice);

// The desktop folder's field: its path, or that none was found.
std::wstring desktopFolderText(const std::optional<std::string>& path);
// The "Unexpected error" box.
std::wstring errorCaption();
std::wstring errorText(const app::ErrorReport& error);

}  // namespace sortwick::win32
