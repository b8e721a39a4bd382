#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/clash_question.h"
#include "app/notice.h"
#include "app/sort_notice.h"
#include "app/sorted_folders.h"
#include "engine/pass_observer.h"
#include "engine/preview.h"

namespace sortwick::app {

// The end of a pass, as the status line tells it: the latest result (the news of the last
// pass that moved or asked anything, or the files a later undo put back) and the folder it
// comes from, or when there has been none the drop folder that is kept sorted; and a note
// beside it. At most one of `news`
// and `putBack` is set; a pass that did nothing keeps the result before it.
struct PassReport {
    engine::PassSummary summary;
    std::size_t questions = 0;  // clashes put to the user; the others took one answer for all
    std::optional<PassNews> news;
    std::optional<PutBackNews> putBack;
    std::string dropFolder;
    std::optional<PassNote> note;
    // The sorted folder the pass sorted, and the one the latest result (`news` or
    // `putBack`) comes from; both end in a separator.
    std::string folder;
    std::string resultFolder;
    // How many folders are sorted: a front end names the folder when there are more than
    // one.
    std::size_t sortedFolders = 1;
};

// The preferences the tray menu's check items show.
struct Preferences {
    bool paused = false;  // "Pause Sorting"
    bool notify = true;   // "Notify After Sorting"

    bool operator==(const Preferences&) const = default;
};

// What the application asks of a front end. The front end shows what it is told and hands
// the user's actions to the Application as calls. Every call comes on the UI thread, except
// `post`; none of them may wait for the user: boxes and the clash question are shown
// without a nested event loop, and their outcome comes back as a call to the Application.
class View {
public:
    virtual ~View() = default;

    // Runs `task` on the UI thread soon, in the order posted. Safe from any thread. Tasks
    // still queued when the program ends are dropped.
    virtual void post(std::function<void()> task) = 0;

    // The desktop folder's path; nothing when none was found.
    virtual void showDesktopFolder(const std::optional<std::string>& path) = 0;
    virtual void showInterval(const std::string& text) = 0;

    // The group list (Application::groups) changed: as a whole, or by one row.
    virtual void groupsReset() = 0;
    virtual void groupInserted(std::size_t row) = 0;
    virtual void groupRemoved(std::size_t row) = 0;

    // The fields of a new group.
    virtual void setGroupFields(const std::string& extension, const std::string& folder) = 0;

    // The status line: the folder a pass scans now.
    virtual void showStatus(const std::string& text) = 0;

    // Long work (a pass, a preview, an undo that has run for a while) has got this far: the
    // status line tells it, in place of what it showed. Nothing: the work has ended, and the
    // status line shows again what it showed before (a pass's end then follows at once).
    virtual void showProgress(const std::optional<WorkProgress>& progress) = 0;

    // A pass has ended: the status line shows its report.
    virtual void passFinished(const PassReport& report) = 0;

    // A preview (Application::preview) has ended: what the next normal pass would do. Only
    // a front end that asks for previews is told of one.
    virtual void showPreview(const engine::Preview& preview) { (void)preview; }
    // True while the front end's Preview window is open. While sorting is paused no pass
    // follows the files that arrive, so the application then looks again itself once they
    // have settled (Application::watcherReady), and the new preview comes to showPreview.
    virtual bool previewOpen() const { return false; }

    // An undo put files back: the status line names them until a pass has news.
    virtual void showPutBack(const PutBackNews& putBack) = 0;

    // What Undo Last Sort would take back now: told after the first pass, after every pass
    // that moved anything and after every undo. A front end that words nothing beside the
    // command leaves it.
    virtual void showUndoTarget(const UndoTarget& target) { (void)target; }
    // An undo has ended, whatever came of it: the journal holds its steps now, so a list of
    // the journal that is open may be read again.
    virtual void undoEnded() {}

    // The tray icon's tip.
    virtual void showTrayTip(const TrayTip& tip) = 0;

    // The preferences at start and after every change: the tray menu's check items, and
    // while sorting is paused the status line says so.
    virtual void showPreferences(const Preferences& preferences) = 0;

    // A notice of what the passes of a burst sorted while the window is hidden: shown, or put
    // in the place of the one shown before with the same `burst`. Its Undo goes to
    // Application::undoSortNotice, its Show to Application::showSortNoticeMoves; its closing
    // needs no call. A front end that shows no notices ignores it.
    virtual void showSortNotice(const SortNotice& notice) { (void)notice; }
    // Opens Recent Moves at the moves of `passes` (the journal's pass ids).
    virtual void showRecentMovesOf(const std::vector<std::uint64_t>& passes) { (void)passes; }

    // The sorted folders (Application::sortedFolders) at start and after every change: a
    // folder added or removed, its sub-folder switch, a folder found missing or back. The
    // Sorted Folders window, when open, shows them.
    virtual void showSortedFolders(const std::vector<SortedFolderRow>& rows) { (void)rows; }

    // Puts the clash to the user; the answer goes to Application::answerClash. Only one is
    // open at a time.
    virtual void askClash(const ClashQuestion& question) = 0;
    // Takes the open question away without an answer (the program ends).
    virtual void closeClash() = 0;

    // Shows the "Unexpected error" box; its closing goes to Application::errorClosed. A failure
    // that repeats while its box is open is not shown again.
    virtual void showError(const ErrorReport& error) = 0;
    // Shows a notice with an OK button (a refusal, a problem with a folder or the settings,
    // an undo's outcome); its closing goes to Application::messageClosed.
    virtual void showNotice(const Notice& notice) = 0;

    // Shows the tray icon with its tip while the window stays as it is (hidden at the
    // start), so the program can be reached before its first pass has ended. Where there is
    // no notification area (yet), nothing: sendToTray finds a way after the pass.
    virtual void showTrayIcon() = 0;
    // Hides the window into the notification area (the icon appears the first time).
    virtual void sendToTray() = 0;
    // Shows the window again, in front.
    virtual void restoreFromTray() = 0;

    // The one timer of the timed passes: Application::wake is called once `delay` has
    // passed, in place of the time set before; nothing stops the timer. Set only when the
    // time of the next timed pass changes, so an idle program is not woken in between.
    virtual void setWakeTimer(std::optional<std::chrono::milliseconds> delay) = 0;

    // Runs `task` on the UI thread once `delay` has passed.
    virtual void callAfter(std::chrono::milliseconds delay, std::function<void()> task) = 0;

    // Calls Application::watcherReady whenever `handle` (FolderWatcher::waitHandle) is
    // ready, from the event loop, until told another handle; -1 stops.
    virtual void watchHandle(std::intptr_t handle) = 0;
    // The same for every handle of `handles`, one for each sorted folder watched, in place
    // of those told before; none stops. A front end that waits on one handle only is told
    // the first (the drop folder's while it is watched).
    virtual void watchHandles(const std::vector<std::intptr_t>& handles) {
        watchHandle(handles.empty() ? -1 : handles.front());
    }

    // Ends the program with `status`: the tray icon goes, every window closes, the event
    // loop ends. No call to the Application follows.
    virtual void quit(int status) = 0;
};

}  // namespace sortwick::app
