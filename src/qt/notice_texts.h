#pragma once

#include <QCoreApplication>
#include <QString>

#include "app/notice.h"
#include "app/sort_notice.h"
#include "app/view.h"
#include "engine/engine.h"

namespace sortwick::qt {

// The words of the application's notices, reports and tips, in the user's language.
class NoticeTexts {
    Q_DECLARE_TR_FUNCTIONS(NoticeTexts)

public:
    // The text of a notice box.
    static QString notice(const app::Notice& notice);
    // What an undo put back and what it could not.
    static QString undoReport(const engine::UndoReport& report);
    // True for a notice that tells of a success only (an undo that put back all it took),
    // shown with the information icon; every other notice is a warning.
    static bool isGoodNews(const app::Notice& notice);
    // The command "Undo Last Sort" with what it would take back: "&Undo Last Sort (12 files,
    // 14:05)", the time in the local time zone; the bare command when that is not known.
    static QString undoAction(const app::UndoTarget& target);
    // What a pass did in a few words ("Sorted 12 files at 14:05; 1 question"), the time in
    // the local time zone.
    static QString passNews(const app::PassNews& news);
    // The note after a pass, as the status line shows it in parentheses.
    static QString passNote(const app::PassNote& note);
    // The files an undo put back, which stay where they are.
    static QString putBack(const app::PutBackNews& putBack);
    // The status line after a pass: the latest result, or the drop folder, with the note.
    // With `whilePaused`, it says first that sorting is paused.
    static QString passStatus(const app::PassReport& report, bool whilePaused = false);
    // The status line and the tip while sorting is paused.
    static QString paused();
    // The box when no file manager opened the drop folder `folder`.
    static QString dropFolderNotOpened(const QString& folder);
    // How far long work has got ("Sorting… 40,000 of 1,000,000 files"), with the numbers
    // grouped as the user's locale groups them.
    static QString progress(const app::WorkProgress& progress);
    static QString trayTip(const app::TrayTip& tip);
    // The sentence of a notice after sorting: "Sorted 3 files: 2 to Pictures, 1 to Misc", or
    // for one file "Sorted holiday.jpg to Pictures"; the three folders with the most files,
    // the others together.
    static QString sortNoticeSummary(const app::SortNotice& notice);
    // What such a notice adds below it: the questions asked; empty when none was.
    static QString sortNoticeBody(const app::SortNotice& notice);
    // The desktop folder's field: its path, or that none was found.
    static QString desktopFolder(const std::optional<std::string>& path);
    // The "Unexpected error" box: its caption and its text.
    static QString errorCaption();
    static QString error(const app::ErrorReport& error);
};

// What an undo put back and what it could not (NoticeTexts::undoReport), for every caller.
inline QString undoReportText(const engine::UndoReport& report) {
    return NoticeTexts::undoReport(report);
}

}  // namespace sortwick::qt
