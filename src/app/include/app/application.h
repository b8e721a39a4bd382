#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/recent_moves.h"
#include "app/sort_notice.h"
#include "app/sorted_folders.h"
#include "app/undo_runner.h"
#include "app/view.h"
#include "common/groups.h"
#include "engine/operation.h"
#include "engine/pass_observer.h"
#include "engine/preview.h"
#include "platform/file_services.h"
#include "platform/file_system.h"
#include "platform/folder_watcher.h"
#include "settings/preferences_file.h"

namespace sortwick::engine {
class Engine;
class Journal;
class JournalReader;
}  // namespace sortwick::engine

namespace sortwick::app {

class SortWorker;
class TaskThread;
struct FolderKeeper;
struct FolderWork;

// Why the main window is asked to close.
enum class CloseReason : std::uint8_t {
    User,         // its close box, window menu or Alt+F4: it hides into the tray
    ProgramExit,  // "Exit" on the toolbar or in the tray menu
    SessionEnd,   // the desktop session ends (logoff, shutdown)
    Signal,       // the system asks the program to end (SIGTERM, SIGINT, SIGHUP, Ctrl+C)
};

// Where the program finds its things at start.
struct StartupPlaces {
    // Absolute; nothing when none was found. The root of a volume counts as none: the drop
    // folder is never made at the top of a whole volume.
    std::optional<std::string> desktopFolder;
    std::string settingsFolder;  // ends in a separator
    // Where the journal of moves lives (ends in a separator); nothing keeps no journal.
    std::optional<std::string> journalFolder;
};

// The application without a toolkit: the group list, the interval, the schedule, the
// commands, the value checks, the settings and the program's life from its start to its
// end. It runs every sort pass on one worker thread of its own, one pass at a time, and
// speaks to the user only through the View. All its calls come on the UI thread.
//
// Its life goes through phases, one way only: NotStarted until start(); Starting until the
// first pass has ended; Running; Exiting while it stops its worker (or, when no desktop was
// found, while the user reads why it ends); Ended once the view has been told to quit. A
// command (wake, saveGroup, deleteGroup, sortNow, the undos, watcherReady, the tray calls)
// is taken in Starting and Running only: before start() the drop folder, the settings and
// the journal are not set up yet, so the worker must not run; later nothing runs any more.
// A command outside those phases does nothing. exit() is taken in every phase but Ended.
class Application {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // How long the drop folder must be quiet after files arrived before they are sorted.
    static constexpr std::chrono::milliseconds kSettleTime{1500};

    // `settingsFs` serves the settings file on the UI thread; `workerFs` and `workerServices`
    // are the worker's own (its passes and its undos). With a `watcher`, files are sorted as
    // they arrive besides on the timer. `journalFs` serves the journal's writer and its
    // readers. Where no file system or services are given, the platform's own serve.
    Application(View& view, platform::FileSystem& settingsFs,
                std::unique_ptr<platform::FileSystem> workerFs,
                std::unique_ptr<platform::FolderWatcher> watcher = nullptr,
                std::unique_ptr<platform::FileSystem> journalFs = nullptr,
                std::unique_ptr<platform::FileServices> workerServices = nullptr);
    // Stops a running pass and waits for the worker.
    ~Application();

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The start after the single-instance test: shows the desktop folder, makes the drop
    // folder, loads the settings (a Settings.ini missing from `places.settingsFolder` is made
    // with settings::starterGroups()), shows the interval and runs the first pass; once that pass
    // has ended the window goes into the tray. Without a desktop folder it says so, creates
    // nothing, and quits with status 1 once the user has read it. Only the first call counts.
    void start(const StartupPlaces& places);

    // The timer of the timed passes has fired (View::setWakeTimer). Seconds are counted as a
    // clock ticking once a second would count them, only while no pass runs or waits and
    // only once the first pass has ended: the count stops when a pass is asked for, keeps
    // what it had, and goes on a whole second after the last pass running or waiting has
    // ended; the part of a second before a pass is not made up. When the count is past the
    // interval a normal pass runs, and the count starts again from 0 when that pass ends.
    // Otherwise (a wake before its time) the timer is only set again.
    void wake();

    // How long from now until the count passes the interval, which is what the front end's
    // one timer is set to: nothing while no seconds are counted (before the first pass has
    // ended, while a pass runs or waits, once the program ends) or when the count can never
    // pass the interval. At most kLongestWake, which both front ends' timers can hold; a
    // wake then finds the time not come and sets the timer again.
    std::optional<std::chrono::milliseconds> nextWake() const;

    static constexpr std::chrono::hours kLongestWake{24};

    // "Save": adds the group typed into the fields at the top of the list (when both are
    // non-empty and can be stored), saves the settings with `intervalText`, then runs two
    // recheck passes. Blanks at either end of a field and the leading dot of a File Extension
    // that is no pattern are left out, and said once (GroupTidied) when the group is saved.
    // A value that cannot be stored is refused with a message: nothing is added, saved or
    // sorted.
    void saveGroup(const std::string& extension, const std::string& folder,
                   const std::string& intervalText);

    // "Delete": removes the group at `selectedRow` (nothing when none is selected), saves
    // the settings with `intervalText`, then runs one recheck pass.
    void deleteGroup(std::optional<std::size_t> selectedRow, const std::string& intervalText);

    // A double-click on a row: its group goes back into the fields; nothing is saved.
    void copyGroupToFields(std::optional<std::size_t> row);

    // The interval field lost the focus: its text becomes its leading number ("30" for 0).
    void intervalEdited(const std::string& text);

    // "Move": the user's own pass over the whole drop folder now; it sorts the files an undo
    // put back too.
    void sortNow();

    // What became of a request to undo.
    enum class UndoRequest : std::uint8_t {
        Taken,  // it runs on the worker in its turn and tells the user its outcome; nothing
                // to undo, no journal or a program that is ending are told as well
        AlreadyRunning,  // another undo runs or waits: nothing more is undone, nothing said
    };

    // "Undo Last Sort": puts back every file the last pass not undone yet moved, on the
    // worker (UndoRunner); then tells the user what came back and what could not. One undo
    // at a time: asked again before it has ended, nothing more is undone.
    UndoRequest undoLastSort();
    // The same for the pass `pass` of the journal (Recent Moves).
    UndoRequest undoPass(std::uint64_t pass);

    // Reads the journal (RecentMoves::read) on a thread of its own, never the worker's, so
    // that a pass waiting for an answer does not hold it up, and hands the rows to `done` on
    // the UI thread. `done` is not called when no journal is kept or the program ends first.
    void readRecentMoves(std::function<void(RecentMoves)> done);

    // "Preview": looks at the drop folder on the worker, as the next normal pass would, making
    // and moving nothing, and hands what it found to View::showPreview. A pass asked for
    // before it has run cancels it, and so does the end: nothing is shown then.
    void preview();

    // How many waiting files of the last preview a group whose Extension is `extension` would
    // catch (by extension, or by name for a pattern), whatever groups stand above it; nothing
    // before the first preview or for an empty text.
    std::optional<std::size_t> waitingCaught(const std::string& extension) const;

    // "Pause Sorting": while paused no timed and no arrival pass runs, nor the one at start;
    // Move and the passes after a change of the groups still do. Ending the pause runs one
    // pass. Kept in the preferences file; a failure to write it is told, and the choice
    // holds until the program ends.
    void setPaused(bool paused);
    // "Notify After Sorting": kept in the preferences file as setPaused keeps its choice.
    // While it is on, a pass that moved files while the window is hidden (in the tray) ends
    // with View::showSortNotice; a pass that moved nothing says nothing, and the failures of
    // a pass are told in their boxes as ever. The passes within SortNotices::kBurst of each
    // other share one notice, each replacing it (SortNotices).
    void setNotify(bool notify);

    // "Undo" on a notice: puts back, as one undo (UndoRunner::runPasses), what is left to
    // undo of exactly the passes `notice` tells of, newest first, and tells the outcome as
    // undoLastSort does. The notice's burst is over: a later pass gets a notice of its own.
    UndoRequest undoSortNotice(const SortNotice& notice);
    // "Show" on a notice: View::showRecentMovesOf the notice's passes; the burst is over.
    void showSortNoticeMoves(const SortNotice& notice);
    const Preferences& preferences() const { return m_preferences; }

    // The folders kept tidy: the drop folder first, then the added folders in the order
    // shown (and kept in the preferences file). The drop folder's row is there from start().
    std::vector<SortedFolderRow> sortedFolders() const;
    // "Add…": `path` (absolute) is sorted from now on, without its sub-folders. Links in it
    // are followed first; a folder that may not be kept tidy (refusalOf, or none there) is
    // refused with notice::FolderRefused and nothing changes. Kept in the preferences file as
    // `folder = PATH`; a failure to write it is told as for the other preferences, and the
    // folder is sorted until the program ends. View::showSortedFolders tells the change.
    void addSortedFolder(const std::string& path);
    // "Remove": row `row` of sortedFolders() is no longer sorted (never the drop folder's row
    // 0; a row out of range does nothing). The files sorted in it stay where they are. Kept
    // in the preferences file as addSortedFolder keeps a folder.
    void removeSortedFolder(std::size_t row);
    // "Sort the folders' sub-folders too" of row `row` (not row 0, which always sorts them).
    // Turning it on is refused with notice::FolderRefused (FolderRefusal::HoldsSorted) when
    // the folder holds another sorted folder. Kept as addSortedFolder keeps a folder
    // (`folder-tree = PATH` when on).
    void setSortsSubFolders(std::size_t row, bool sorted);

    // The journal's folder (ends in a separator), when a journal is kept; and the drop folder.
    std::optional<std::string> journalFolder() const;
    const std::string& dropFolder() const;

    // "Tray", and the restore from the tray (a double-click on the icon, "&Settings").
    void sendToTray();
    void restoreFromTray();

    // The window is asked to close: the user's own close hides it into the tray; every other
    // reason ends the program.
    void closeRequested(CloseReason reason);

    // Ends the program at any time: a running pass stops before it touches another file, an
    // open question counts as closed (the file stays), the worker is joined, and the view
    // quits with status 0. Later calls do nothing.
    void exit();

    // The watcher's handle is ready: files may have arrived. Once the drop folder has been
    // quiet for kSettleTime, a normal pass sorts them (queued behind a running pass); while
    // sorting is paused, an open Preview window (View::previewOpen) looks again instead.
    void watcherReady();

    // The clock the settle time and the seconds towards the timed passes are measured with;
    // tests drive their own. Read on the UI thread only.
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // The clock the progress of long work is timed by (shown ProgressThrottle::kDelay after
    // the work started, then at most every ProgressThrottle::kEvery); tests drive their own.
    // Read on the worker thread, so it must be safe to call from there; set before start().
    void setProgressClock(Clock clock);

    // True while the drop folder is watched for arrivals.
    bool watching() const;

    // How the watchers of the folders added are made (the platform's own when the drop
    // folder's `watcher` was given, none otherwise); tests give their own. Before start().
    void setWatcherMaker(std::function<std::unique_ptr<platform::FolderWatcher>()> make) {
        m_makeWatcher = std::move(make);
    }

    // The user's answer to the open clash question; with `forEveryClash` (and an answer
    // other than Closed) it answers every later clash of the same pass without asking.
    void answerClash(engine::ClashAnswer answer, bool forEveryClash = false);

    // The user closed the box of the last showNotice.
    void messageClosed();

    // The user closed the "Unexpected error" box of `error`: the same failure is told again
    // when it comes back.
    void errorClosed(const ErrorReport& error);

    const common::GroupList& groups() const { return m_groups; }
    std::int32_t recheckSeconds() const { return m_recheckSeconds; }
    // The seconds counted towards the next timed pass, as of now (see wake()).
    std::int32_t secondsElapsed() const;
    // True while a pass runs or waits to run.
    bool passBusy() const { return m_passesOutstanding > 0; }

private:
    class Observer;

    enum class Phase : std::uint8_t { NotStarted, Starting, Running, Exiting, Ended };

    // A pass of `kind` over every sorted folder, or over `folder` alone.
    void requestPass(engine::PassKind kind);
    void requestPass(FolderKeeper& folder, engine::PassKind kind);
    // `tally` is what the pass moved when notices are on; `pass` its id in the journal.
    void onPassDone(std::uint64_t folder, const engine::PassSummary& summary, std::size_t questions,
                    const PassTally& tally, std::optional<std::uint64_t> pass);
    // Queues the undo of `pass` (the last sort when nothing), in the folder whose journal
    // holds it.
    UndoRequest requestUndo(std::optional<std::uint64_t> pass);
    // Queues `undo` on the worker, one undo at a time; it tells its end to onUndoDone.
    UndoRequest queueUndo(std::function<UndoResult()> undo);
    // The work of every sorted folder, for a job to take to the worker.
    using Works = std::vector<std::shared_ptr<FolderWork>>;
    Works sortedWork() const;
    // On the worker: the undo of pass `pass` by the folder of `works` whose journal holds
    // it; NothingToUndo when none does.
    UndoResult undoOfPass(const Works& works, std::uint64_t pass);
    // On the worker: Undo Last Sort over the journals of `works`: the newest sort not undone
    // of them all (one whose undo was interrupted first).
    UndoResult undoLastOfAll(const Works& works);
    // The window goes into the tray.
    void hideWindow();
    void onUndoDone(const UndoResult& result);
    void onPreviewDone(engine::Preview preview);
    void onClash(const engine::Clash& clash);
    // Reads what Undo Last Sort would take back, off the UI thread, and tells the view; asked
    // again while it reads, it reads once more when done.
    void refreshUndoTarget();
    // Long work has got as far as `progress`: the status line and the tray tip tell it.
    void onProgress(const WorkProgress& progress);
    // The work whose progress is told has ended: the status line and the tip stop telling it.
    void endProgress();
    // Shows the box of `error` unless the same failure's box is still open.
    void showErrorOnce(const ErrorReport& error);
    // Validates `intervalText`, writes the settings file, then runs a recheck pass. False,
    // with the failure told, when the file was not written.
    bool saveSettings(const std::string& intervalText);
    void handGroupsToEngine();
    // Stops the worker and waits for it; the view then quits with `status`.
    void shutDown(int status);
    // The phase becomes Ended and the view quits with `status`.
    void end(int status);
    // Watches `folder` (again) with the kept folders of the current groups; with
    // `rootOnly`, the folder alone until a pass has told its stray folders.
    void startWatching(FolderKeeper& folder, bool rootOnly = false);
    // Files arrived in `folder`: a normal pass of it once it has been quiet for kSettleTime.
    void arrived(FolderKeeper& folder);
    void stopWatching(FolderKeeper& folder);
    // Tells the view the handles of every folder watched.
    void showWatchHandles();
    void onSettleTimer(std::uint64_t folder);
    // Reads the preferences file at start; its problems are told once.
    void loadPreferences();
    // Writes `preference` to the preferences file and shows the preferences.
    void keepPreference(settings::Preference preference, bool value);
    // Writes the preferences file as it stands; a failure is told.
    void savePreferencesFile();
    // Reads the sorted folders of the preferences file at start: those that may not be
    // sorted are told and left out, those missing told once.
    void loadSortedFolders();
    // Writes the added folders to the preferences file and shows the sorted folders.
    void keepSortedFolders();
    // What a candidate folder is checked against: every sorted folder but row `skipped`,
    // with the links in the places followed.
    FolderPlaces folderPlaces(std::optional<std::size_t> skipped = std::nullopt) const;
    // A folder added beside the drop folder: its engine, its journal (opened on the worker
    // before its first pass) and its watcher. Nothing runs on it yet.
    std::shared_ptr<FolderKeeper> makeFolder(const SortedFolder& folder, bool missing);
    // Makes the journal of `folder` in `journalFolder` and opens it on the worker, before
    // any pass of the folder.
    void openJournal(FolderKeeper& folder, const std::string& journalFolder);
    // The sorted folder of `id`; nothing once it was removed.
    FolderKeeper* folderOf(std::uint64_t id);
    FolderKeeper& dropKeeper() const { return *m_folders.front(); }
    notice::PreferencesProblem preferencesProblem(notice::PreferencesProblem::Kind kind) const;
    TrayTip trayTip() const {
        return TrayTip{
            m_clashOpen,          m_lastNews,
            m_preferences.paused, m_phase == Phase::Starting,
            m_progress,           m_folders.size() > 1 ? m_lastNewsFolder : std::string()};
    }
    // Whole seconds since the count last went on; 0 while it stands.
    std::int64_t secondsCountingNow() const;
    // Lets the count go on or stops it as the phase and the passes say, and sets the view's
    // timer to the next timed pass when that changed.
    void updateCounting();

    // A command is taken now (see the phases above).
    bool takesCommands() const { return m_phase == Phase::Starting || m_phase == Phase::Running; }

    // Set at construction and never changed; each is used as its comment says.
    View& m_view;
    platform::FileSystem& m_settingsFs;                        // UI thread
    std::unique_ptr<platform::FileSystem> m_workerFs;          // worker thread
    std::unique_ptr<platform::FileServices> m_workerServices;  // worker thread
    // The journal's writer (any thread, under its lock) and its readers (on the worker, and
    // on the thread that reads Recent Moves): readers make whole-path calls only, which keep
    // no state in the file system, so the two threads may call at once.
    std::unique_ptr<platform::FileSystem> m_journalFs;
    std::unique_ptr<Observer> m_observer;  // worker and UI thread, see Observer
    // The sorted folders: the drop folder first, then those added, in the order shown. The
    // list belongs to the UI thread; the worker reaches a folder's FolderWork through the
    // jobs that hold it.
    std::vector<std::shared_ptr<FolderKeeper>> m_folders;
    // The folders removed while the program runs, until their last job has gone: an exit
    // stops their running pass too.
    std::vector<std::weak_ptr<FolderWork>> m_removedWork;
    std::uint64_t m_nextFolderId = 1;  // the id of the next folder made
    // Makes the watchers of the folders added; nothing when arrivals are not watched.
    std::function<std::unique_ptr<platform::FolderWatcher>()> m_makeWatcher;
    // After m_folders, so that it is stopped before they go.
    std::unique_ptr<SortWorker> m_worker;  // UI thread (its own thread inside)
    // Posted tasks hold it weakly, so none runs once the application is gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);

    // Where the drop folder's journal lives (ending in a separator), when one is kept; the
    // journals of the added folders lie in folders of their own inside it. UI thread.
    std::optional<std::string> m_journalFolder;

    // Everything below belongs to the UI thread.
    Phase m_phase = Phase::NotStarted;
    // Exiting without a desktop folder: the view quits with this status once the user has
    // closed the notice that says why.
    std::optional<int> m_quitOnMessageClosed;
    // The reading of the journal for Recent Moves on a thread of its own (made at the first
    // reading).
    std::unique_ptr<TaskThread> m_journalReading;  // UI thread (its own thread inside)
    // The window is in the tray (or minimised where there is none): passes then notify.
    bool m_windowHidden = false;
    // The bursts of notices, on the application's clock.
    SortNotices m_sortNotices{[this] { return m_clock(); }};
    // The news of the last pass that had any, which the tray tip tells, and the sorted
    // folder that pass sorted.
    std::optional<PassNews> m_lastNews;
    std::string m_lastNewsFolder;
    // How far the long work that runs has got, while the status line and the tip tell it.
    std::optional<WorkProgress> m_progress;
    // The files the last undo put back, while no pass has had news since: the status line's
    // latest result.
    std::optional<PutBackNews> m_putBack;
    // The sorted folder that latest result comes from.
    std::string m_resultFolder;
    // The failures whose "Unexpected error" box is open (UI thread).
    std::vector<ErrorReport> m_errorsOpen;
    Clock m_clock = [] { return std::chrono::steady_clock::now(); };
    // The file names of the last preview shown, for waitingCaught. UI thread.
    std::vector<std::string> m_previewNames;
    bool m_previewed = false;

    std::string m_settingsFolder;
    settings::PreferencesFile m_preferencesFile;
    bool m_preferencesWritable = true;
    Preferences m_preferences;
    // The user's home folder, never sorted itself; empty when the system names none.
    std::string m_homeFolder;
    common::GroupList m_groups;
    std::int32_t m_recheckSeconds = 30;
    // The count as it stood when it last stopped, and since when it goes on from there.
    std::int32_t m_secondsElapsed = 0;
    std::optional<std::chrono::steady_clock::time_point> m_countingSince;
    std::size_t m_passesOutstanding = 0;
    bool m_settingsReadable = true;
    bool m_timedPassRunning = false;  // a tick started the pass that runs or waits now
    bool m_clashOpen = false;
    bool m_undoOutstanding = false;    // an undo was taken and has not told its end yet
    bool m_undoTargetReading = false;  // refreshUndoTarget's reading runs
    bool m_undoTargetStale = false;    // and the journal changed since it began
};

}  // namespace sortwick::app
