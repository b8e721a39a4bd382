#include "app/application.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <string_view>

#include "app/read_only_preview.h"
#include "common/date_folder.h"
#include "common/folder_levels.h"
#include "common/leading_number.h"
#include "common/name_pattern.h"
#include "engine/engine.h"
#include "engine/journal.h"
#include "folder_keeper.h"
#include "kept_folders.h"
#include "platform/folder_places.h"
#include "platform/text_case.h"
#include "progress_throttle.h"
#include "settings/settings_file.h"
#include "sort_worker.h"
#include "task_thread.h"

namespace sortwick::app {

namespace {

// Positions are 16-bit signed numbers: the list holds at most this many groups.
constexpr std::size_t kMaxGroups = 32767;

// Status texts reach the window at most this often; the last one of a pass always does.
constexpr auto kStatusEvery = std::chrono::milliseconds(100);

// The interval field's text as the field keeps it: its leading number, "30" for 0.
std::string validatedInterval(const std::string& text) {
    double number = common::leadingNumber(text);
    // A number too large to hold is written as the largest one, so the field still shows
    // a number and not "inf", which would read back as no number at all.
    if (std::isinf(number)) {
        number = std::copysign(std::numeric_limits<double>::max(), number);
    }
    return number == 0 ? std::string("30") : common::formatNumber(number);
}

// `text` without the blanks at either end.
std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The group typed into the fields as it is added: no blanks at either end, and a File
// Extension that is no pattern without its one leading dot (".PDF" names the extension PDF).
notice::GroupTidied tidiedGroup(std::string_view extension, std::string_view folder) {
    notice::GroupTidied tidied;
    tidied.group.extension = trimmed(extension);
    tidied.group.folder = trimmed(folder);
    tidied.blanksTrimmed = tidied.group.extension.size() != extension.size() ||
                           tidied.group.folder.size() != folder.size();
    std::string& typed = tidied.group.extension;
    if (typed.size() > 1 && typed.front() == '.' &&
        typed.find_first_of("*?") == std::string::npos) {
        typed.erase(0, 1);
        tidied.dotRemoved = true;
    }
    return tidied;
}

// The refusal of a group typed into the fields, or nothing when it can be stored.
std::optional<Notice> refusalOf(const std::string& extension, const std::string& folder) {
    if (const auto problem = settings::valueProblem(extension, true);
        problem != settings::ValueProblem::None) {
        return notice::ValueRefused{settings::GroupField::Extension, problem};
    }
    if (const auto problem = settings::valueProblem(folder, false);
        problem != settings::ValueProblem::None) {
        return notice::ValueRefused{settings::GroupField::Folder, problem};
    }
    if (!common::normalisedFolder(folder, '/')) {
        return notice::FolderOutsideDropFolder{folder};
    }
    // A file's name is never filled from a date: such an Extension would match no file.
    if (const std::string_view token = common::firstToken(extension); !token.empty()) {
        return notice::RuleRefused{notice::RuleRefused::Problem::TokenInExtension,
                                   std::string(token)};
    }
    if (const std::string_view token = common::unknownToken(folder); !token.empty()) {
        return notice::RuleRefused{notice::RuleRefused::Problem::UnknownToken, std::string(token)};
    }
    return std::nullopt;
}

GroupName groupName(std::size_t position, const common::GroupList& groups) {
    GroupName name{position, std::nullopt};
    if (position < groups.size()) {
        name.values = groups[position];
    }
    return name;
}

UnsavableValue unsavableValue(const settings::UnsavableGroup& group,
                              const common::GroupList& groups) {
    return UnsavableValue{groupName(group.position, groups), group.field, group.problem};
}

// The notice of a save the settings file's format refused.
notice::SaveRefused saveRefusal(const settings::SaveResult& saved,
                                const common::GroupList& groups) {
    notice::SaveRefused refused;
    refused.detail = saved.status.message;
    switch (saved.outcome) {
        case settings::SaveOutcome::UnsavableGroup:
        case settings::SaveOutcome::NotInCodePage:
            if (saved.group) {
                refused.problem = notice::SaveProblem::Group;
                refused.value = unsavableValue(*saved.group, groups);
            } else {
                refused.problem = notice::SaveProblem::IntervalCodePage;
            }
            break;
        case settings::SaveOutcome::UnsavableInterval:
            refused.problem = notice::SaveProblem::IntervalProblem;
            refused.intervalProblem = saved.intervalProblem;
            refused.detail.clear();
            break;
        case settings::SaveOutcome::TooManyGroups:
            refused.problem = notice::SaveProblem::TooManyGroups;
            refused.detail.clear();
            break;
        case settings::SaveOutcome::TooLarge:
        case settings::SaveOutcome::Saved:
        case settings::SaveOutcome::ReadOnly:
        case settings::SaveOutcome::WriteFailed:
            refused.problem = notice::SaveProblem::TooLarge;
            refused.detail.clear();
            break;
    }
    return refused;
}

// True when `path` is the root of a volume (POSIX "/"; Windows "C:\" or "\\server\share\"),
// with or without more separators after it.
bool isVolumeRoot(const std::string& path) {
    const std::size_t root = platform::rootLength(path);
    return root != 0 && path.find_first_not_of(platform::kSeparator, root) == std::string::npos;
}

// True when the worker took the job, which then tells of its end (onPassDone, onUndoDone); a
// collapsed or refused one never does.
bool taken(SortWorker::Request request) {
    switch (request) {
        case SortWorker::Request::Started:
        case SortWorker::Request::Queued:
            return true;
        case SortWorker::Request::Collapsed:
        case SortWorker::Request::Refused:
            return false;
    }
    return false;
}

}  // namespace

// The engine's news and its clash questions, on the worker's thread, handed on to the UI
// thread.
class Application::Observer final : public engine::PassObserver, public engine::ClashQuestion {
public:
    Observer(Application& app, View& view) : m_app(app), m_view(view) {}

    // On the worker, before each job: the folder whose engine runs it.
    void use(FolderWork& folder) { m_folder = &folder; }

    // On the worker, once the journal of a folder is open: the ids it handed out before.
    void notePassIds(engine::Journal& journal) {
        m_lastPass = std::max(m_lastPass, journal.nextPassId());
    }

    void passStarted(engine::PassKind) override {
        m_undoing = false;
        m_tally = PassTally{};
        m_tallying = m_tallyWanted.load(std::memory_order_relaxed);
        workStarts(WorkProgress::Work::Sorting);
        {
            // One answer for every clash holds for the pass it was given in only.
            std::lock_guard lock(m_clashMutex);
            m_answerForPass.reset();
            m_questions = 0;
        }
        if (engine::Journal* journal = this->journal()) {
            // A journal that could not be written is tried again before every pass, so it
            // records again once there is room or the folder is writable.
            (void)journal->retry();
            // Greater than every id any folder's journal handed out, so that an id alone
            // names a pass of one folder.
            m_pass = std::max(journal->nextPassId(), m_lastPass + 1);
            m_lastPass = m_pass;
        }
    }

    // On the worker, before an undo: its steps are kept under the pass they undo.
    void undoStarts(std::uint64_t pass) {
        m_pass = pass;
        m_undoing = true;
        workStarts(WorkProgress::Work::Undoing);
    }

    // On the worker, before a pass, a preview or the steps of an undo.
    void workStarts(WorkProgress::Work work) {
        m_work = work;
        m_throttle.started();
    }

    // Before any work runs: the clock the progress is timed by, read on the worker.
    void setProgressClock(ProgressThrottle::Clock clock) { m_throttle.setClock(std::move(clock)); }

    void progress(const engine::Progress& progress) override {
        if (m_throttle.due()) {
            post([this, shown = WorkProgress{m_work, progress}] { m_app.onProgress(shown); });
        }
    }

    void operationDone(const engine::Operation& operation) override {
        if (m_tallying && !m_undoing) {
            m_tally.count(operation);
        }
        engine::Journal* journal = this->journal();
        if (!journal) {
            return;
        }
        journal->appendNow(operation, m_pass);
        if (m_undoing) {
            // Written at once, so that an undo killed halfway is taken up where it was.
            journal->flush();
        }
    }

    void undoMarked(engine::UndoMark mark) override {
        if (engine::Journal* journal = this->journal()) {
            journal->appendUndoMark(m_pass, mark);
        }
    }

    void scanning(const std::string& folder) override {
        if (m_throttle.shown()) {
            return;  // the status line tells the progress now
        }
        std::lock_guard lock(m_statusMutex);
        m_status = folder;
        const auto now = std::chrono::steady_clock::now();
        if (m_statusPosted || now - m_lastStatusPost < kStatusEvery) {
            return;  // a task that shows the newest text is on its way, or will be soon
        }
        m_statusPosted = true;
        m_lastStatusPost = now;
        post([this] {
            std::string text;
            {
                std::lock_guard textLock(m_statusMutex);
                text = m_status;
                m_statusPosted = false;
            }
            m_view.showStatus(text);
        });
    }

    engine::ClashAnswer askClash(const engine::Clash& clash) override {
        std::unique_lock lock(m_clashMutex);
        if (m_cancelled) {
            return engine::ClashAnswer::Closed;
        }
        if (m_answerForPass) {
            return *m_answerForPass;  // the user answered every clash of this pass already
        }
        ++m_questions;
        m_answer.reset();
        post([this, clash] { m_app.onClash(clash); });
        m_answered.wait(lock, [this] { return m_cancelled || m_answer.has_value(); });
        // An exit while the question is open counts as no answer: the file stays.
        return m_cancelled ? engine::ClashAnswer::Closed : *m_answer;
    }

    void folderError(const engine::FolderError& error) override {
        const ErrorReport report{error.error.value(), error.error.message()};
        post([this, report] {
            if (m_app.takesCommands()) {
                m_app.showErrorOnce(report);
            }
        });
    }

    void passFinished(const engine::PassSummary&) override {
        // What the pass did is on disk before its end is told; the worker reports the end.
        if (engine::Journal* journal = this->journal()) {
            journal->sync();
        }
    }

    void passDone(const engine::PassSummary& summary) {
        std::size_t questions = 0;
        {
            std::lock_guard lock(m_clashMutex);
            questions = m_questions;
        }
        std::optional<std::uint64_t> pass;
        if (journal()) {
            pass = m_pass;
        }
        post([this, folder = m_folder->id, summary, questions, tally = std::move(m_tally), pass] {
            m_app.onPassDone(folder, summary, questions, tally, pass);
        });
        m_tally = PassTally{};
    }

    // Any thread: whether the passes from the next one on gather what they moved for a
    // notice.
    void setTallying(bool tallying) { m_tallyWanted.store(tallying, std::memory_order_relaxed); }

    // On the UI thread: the answer to the open question, for the later clashes of the pass
    // too when `forEveryClash`.
    void answer(engine::ClashAnswer answer, bool forEveryClash) {
        {
            std::lock_guard lock(m_clashMutex);
            m_answer = answer;
            // Closing the question chooses nothing, for this file or any other.
            if (forEveryClash && answer != engine::ClashAnswer::Closed) {
                m_answerForPass = answer;
            }
        }
        m_answered.notify_one();
    }

    // Any thread: every question from now on is answered Closed at once.
    void cancel() {
        {
            std::lock_guard lock(m_clashMutex);
            m_cancelled = true;
        }
        m_answered.notify_one();
    }

private:
    engine::Journal* journal() const { return m_folder ? m_folder->journal.get() : nullptr; }

    void post(std::function<void()> task) {
        m_view.post([alive = std::weak_ptr<int>(m_app.m_alive), task = std::move(task)] {
            if (alive.lock()) {
                task();
            }
        });
    }

    // Set at construction; the view's post() is safe from any thread.
    Application& m_app;
    View& m_view;

    // The newest folder scanned, for the status line: any thread, under m_statusMutex.
    std::mutex m_statusMutex;
    std::string m_status;
    bool m_statusPosted = false;
    std::chrono::steady_clock::time_point m_lastStatusPost{};

    // The open question and its answer: any thread, under m_clashMutex.
    std::mutex m_clashMutex;
    std::condition_variable m_answered;
    std::optional<engine::ClashAnswer> m_answer;
    std::optional<engine::ClashAnswer> m_answerForPass;
    std::size_t m_questions = 0;  // put to the user in the running pass
    bool m_cancelled = false;

    // Worker thread only: the folder of the running job, the journal's id of the running
    // pass and the greatest id handed out, whether an undo runs rather than a pass, and what
    // the running pass moved (when m_tallying); what works now, and when its progress is
    // shown.
    FolderWork* m_folder = nullptr;
    std::uint64_t m_pass = 0;
    std::uint64_t m_lastPass = 0;
    bool m_undoing = false;
    bool m_tallying = false;
    PassTally m_tally;
    WorkProgress::Work m_work = WorkProgress::Work::Sorting;
    ProgressThrottle m_throttle;
    // Set on the UI thread, read by the worker as each pass starts.
    std::atomic<bool> m_tallyWanted{true};
};

Application::Application(View& view, platform::FileSystem& settingsFs,
                         std::unique_ptr<platform::FileSystem> workerFs,
                         std::unique_ptr<platform::FolderWatcher> watcher,
                         std::unique_ptr<platform::FileSystem> journalFs,
                         std::unique_ptr<platform::FileServices> workerServices)
    : m_view(view),
      m_settingsFs(settingsFs),
      m_workerFs(std::move(workerFs)),
      m_workerServices(workerServices ? std::move(workerServices)
                                      : platform::makeNativeFileServices()),
      m_journalFs(journalFs ? std::move(journalFs) : platform::makeNativeFileSystem()),
      m_observer(std::make_unique<Observer>(*this, view)) {
    auto drop = std::make_shared<FolderKeeper>();
    drop->folder.withSubFolders = true;
    drop->work = std::make_shared<FolderWork>(m_nextFolderId++);
    drop->work->engine =
        std::make_unique<engine::Engine>(*m_workerFs, *m_workerServices, *m_observer, *m_observer);
    if (watcher) {
        m_makeWatcher = [] { return platform::makeFolderWatcher(); };
    }
    drop->watcher = std::move(watcher);
    m_folders.push_back(std::move(drop));
    m_worker = std::make_unique<SortWorker>(
        [this] {
            // On the caller of stop(): the UI thread, or this application's end.
            for (const std::shared_ptr<FolderKeeper>& folder : m_folders) {
                folder->work->engine->requestStop();
            }
            for (const std::weak_ptr<FolderWork>& removed : m_removedWork) {
                if (const std::shared_ptr<FolderWork> work = removed.lock()) {
                    work->engine->requestStop();
                }
            }
        },
        [this](SortWorker::FolderId, const engine::PassSummary& summary) {
            m_observer->passDone(summary);
        });
}

Application::~Application() {
    m_worker->stop();
    m_observer->cancel();
    m_worker->join();
    if (m_journalReading) {
        m_journalReading->stop();
        m_journalReading->join();
    }
}

void Application::start(const StartupPlaces& places) {
    if (m_phase != Phase::NotStarted) {
        return;
    }
    m_phase = Phase::Starting;
    m_settingsFolder = places.settingsFolder;
    m_journalFolder = places.journalFolder;
    m_homeFolder = platform::homeFolder().value_or(std::string());
    std::optional<std::string> desktop = places.desktopFolder;
    if (desktop && isVolumeRoot(*desktop)) {
        // The drop folder would sit at the top of a whole volume, where the sort would take
        // in whatever the user keeps there: a desktop at a root is no desktop.
        desktop.reset();
    }
    m_view.showDesktopFolder(desktop);
    if (!desktop) {
        m_phase = Phase::Exiting;
        m_quitOnMessageClosed = 1;
        m_view.showNotice(notice::NoDesktop{});
        return;
    }

    // No command is taken before this start, so nothing has run on the worker yet and the
    // engine may be set up from here.
    const engine::DropFolderStatus drop = dropKeeper().work->engine->setDropFolder(*desktop);
    dropKeeper().folder.path = drop.path;
    if (!drop.ready) {
        m_view.showNotice(notice::DropFolderNotMade{drop.path, drop.failedLevel, drop.error});
    }

    // Only this copy runs now, so no save of another is under way.
    (void)settings::removeSaveLeftovers(m_settingsFs, m_settingsFolder);
    // A start with no settings file anywhere is a first start: the starter groups sort the
    // common kinds of files until the user makes (or deletes) groups of their own.
    const settings::LoadResult loaded =
        settings::loadSettings(m_settingsFs, m_settingsFolder, m_groups, m_recheckSeconds,
                               settings::NewFile::StarterGroups);
    m_view.groupsReset();
    if (!loaded.complete()) {
        // Saving over a file that could not be read whole would cost the user its groups.
        m_settingsReadable = false;
        if (loaded.outcome == settings::LoadOutcome::Failed) {
            m_view.showNotice(notice::SettingsNotRead{m_settingsFolder, loaded.status.error(),
                                                      loaded.status.message});
        } else {
            m_view.showNotice(notice::SettingsIncomplete{
                m_settingsFolder, loaded.outcome == settings::LoadOutcome::TooLarge,
                loaded.groupsInFile});
        }
    }
    if (const auto unsavable = settings::firstUnsavableGroup(m_groups)) {
        m_view.showNotice(notice::GroupUnsavable{unsavableValue(*unsavable, m_groups)});
    }
    // A group the file system cannot serve (a hand-edited NUL, say) never takes a file.
    if (const std::vector<std::size_t> refused = engine::refusedGroups(m_groups);
        !refused.empty()) {
        notice::GroupsRefused told;
        for (const std::size_t position : refused) {
            told.groups.push_back(groupName(position, m_groups));
        }
        m_view.showNotice(told);
    }
    loadPreferences();
    m_view.showInterval(std::to_string(m_recheckSeconds));
    handGroupsToEngine();
    if (drop.ready) {
        // The root alone for now: the first pass's scan lists the tree, and its stray
        // folders are watched once it has ended, so the drop folder is listed once.
        startWatching(dropKeeper(), true);
    }
    if (!m_preferences.paused) {
        // A first pass over a large folder takes a while: the icon says that the program
        // runs. It comes before the worker has anything to do, so that nothing the worker
        // reads (a long journal) can hold it up.
        m_view.showTrayTip(trayTip());
        m_view.showTrayIcon();
    }
    if (places.journalFolder) {
        openJournal(dropKeeper(), *places.journalFolder);
    }
    loadSortedFolders();
    if (m_preferences.paused) {
        // Paused across the restart: the window goes into the tray as after a first pass.
        m_phase = Phase::Running;
        m_view.showTrayTip(trayTip());
        hideWindow();
        return;
    }
    requestPass(engine::PassKind::Normal);
}

void Application::openJournal(FolderKeeper& folder, const std::string& journalFolder) {
    FolderWork& work = *folder.work;
    work.journalFolder = journalFolder;
    work.journal = std::make_unique<engine::Journal>(*m_journalFs);
    work.undoRunner =
        std::make_unique<UndoRunner>(*work.engine, *work.journal, journalFolder, *m_journalFs,
                                     [this](std::uint64_t pass) { m_observer->undoStarts(pass); });
    // Opened on the worker, before the folder's first pass, so that the UI thread reads no
    // journal file: the tray icon is there at once however long the journal. A journal
    // that cannot be written never stops sorting; the first pass says so. The files an
    // undo put back before this start stay where they are, as they would have had the
    // program run on; the journal finds them in its side file and the records after it, so
    // the start does not grow with the journal.
    const bool added = &folder != m_folders.front().get();
    (void)m_worker->requestJob([this, work = folder.work, added] {
        const std::string& place = work->journalFolder;
        if (added) {
            // The added folders' journals lie in a folder of their own inside the drop
            // folder's, which the journal does not make: it makes its own folder only.
            const std::size_t parent = place.find_last_of(platform::kSeparator, place.size() - 2);
            (void)m_journalFs->createFolder(place.substr(0, parent + 1));
        }
        (void)work->journal->open(place);
        m_observer->notePassIds(*work->journal);
        work->engine->holdBack(work->journal->stillPutBack());
    });
}

std::shared_ptr<FolderKeeper> Application::makeFolder(const SortedFolder& folder, bool missing) {
    auto keeper = std::make_shared<FolderKeeper>();
    keeper->folder = folder;
    keeper->missing = missing;
    keeper->work = std::make_shared<FolderWork>(m_nextFolderId++);
    FolderWork& work = *keeper->work;
    work.engine =
        std::make_unique<engine::Engine>(*m_workerFs, *m_workerServices, *m_observer, *m_observer);
    // A new engine: nothing has run on it, so it may be set up from here. A folder that is
    // not there is looked for again by every pass.
    (void)work.engine->setSortedFolder(folder.path, folder.withSubFolders
                                                        ? engine::Engine::SubFolders::Sorted
                                                        : engine::Engine::SubFolders::Left);
    work.engine->setGroups(std::make_shared<const common::GroupList>(m_groups));
    if (m_journalFolder) {
        openJournal(*keeper, addedFolderJournal(*m_journalFolder, folder.path));
    }
    if (m_makeWatcher) {
        keeper->watcher = m_makeWatcher();
    }
    return keeper;
}

FolderKeeper* Application::folderOf(std::uint64_t id) {
    for (const std::shared_ptr<FolderKeeper>& folder : m_folders) {
        if (folder->work->id == id) {
            return folder.get();
        }
    }
    return nullptr;
}

bool Application::watching() const { return dropKeeper().watching; }

void Application::loadPreferences() {
    settings::PreferencesLoad loaded = settings::loadPreferences(m_settingsFs, m_settingsFolder);
    using Kind = notice::PreferencesProblem::Kind;
    if (loaded.outcome == settings::PreferencesLoadOutcome::Failed) {
        notice::PreferencesProblem told = preferencesProblem(Kind::NotRead);
        told.error = loaded.status.error();
        told.description = loaded.status.message;
        m_view.showNotice(told);
    } else if (loaded.outcome == settings::PreferencesLoadOutcome::TooLarge) {
        m_view.showNotice(preferencesProblem(Kind::TooLarge));
    }
    for (const settings::BadPreference& bad : loaded.file.badValues()) {
        notice::PreferencesProblem told = preferencesProblem(Kind::BadValue);
        told.line = bad.line;
        told.key = bad.key;
        told.value = bad.value;
        m_view.showNotice(told);
    }
    // Writing over a file not read would cost the user what it holds.
    m_preferencesWritable = loaded.writable();
    m_preferencesFile = std::move(loaded.file);
    m_preferences.paused = m_preferencesFile.value(settings::Preference::Paused);
    m_preferences.notify = m_preferencesFile.value(settings::Preference::Notify);
    m_observer->setTallying(m_preferences.notify);
    m_view.showPreferences(m_preferences);
}

notice::PreferencesProblem Application::preferencesProblem(
    notice::PreferencesProblem::Kind kind) const {
    notice::PreferencesProblem problem;
    problem.kind = kind;
    problem.folder = m_settingsFolder;
    return problem;
}

void Application::keepPreference(settings::Preference preference, bool value) {
    m_view.showPreferences(m_preferences);
    m_view.showTrayTip(trayTip());
    using Kind = notice::PreferencesProblem::Kind;
    if (!m_preferencesWritable) {
        m_view.showNotice(preferencesProblem(Kind::SaveRefused));
        return;
    }
    m_preferencesFile.set(preference, value);
    savePreferencesFile();
}

void Application::savePreferencesFile() {
    using Kind = notice::PreferencesProblem::Kind;
    if (const platform::Status status =
            settings::savePreferences(m_settingsFs, m_settingsFolder, m_preferencesFile);
        !status.ok()) {
        notice::PreferencesProblem told = preferencesProblem(Kind::NotWritten);
        told.error = status.error();
        told.description = status.message;
        m_view.showNotice(told);
    }
}

FolderPlaces Application::folderPlaces(std::optional<std::size_t> skipped) const {
    FolderPlaces places;
    places.home = m_homeFolder;
    places.settingsFolder = m_settingsFolder;
    places.journalFolder = m_journalFolder.value_or(std::string());
    for (std::size_t row = 0; row < m_folders.size(); ++row) {
        if (skipped != row) {
            places.sorted.push_back(m_folders[row]->folder);
        }
    }
    return resolvedPlaces(std::move(places));
}

void Application::loadSortedFolders() {
    for (const KeptFolder& kept : keptFolders(m_preferencesFile.folders(), folderPlaces())) {
        if (kept.refusal) {
            m_view.showNotice(notice::FolderRefused{kept.written, *kept.refusal});
            continue;
        }
        if (kept.missing) {
            m_view.showNotice(notice::SortedFolderMissing{kept.folder.path});
        }
        m_folders.push_back(makeFolder(kept.folder, kept.missing));
        if (!kept.missing) {
            startWatching(*m_folders.back(), true);
        }
    }
    m_view.showSortedFolders(sortedFolders());
}

void Application::keepSortedFolders() {
    m_view.showSortedFolders(sortedFolders());
    if (!m_preferencesWritable) {
        m_view.showNotice(preferencesProblem(notice::PreferencesProblem::Kind::SaveRefused));
        return;
    }
    std::vector<settings::FolderLine> lines;
    lines.reserve(m_folders.size());
    for (std::size_t row = 1; row < m_folders.size(); ++row) {
        lines.push_back({m_folders[row]->folder.path, m_folders[row]->folder.withSubFolders});
    }
    m_preferencesFile.setFolders(std::move(lines));
    savePreferencesFile();
}

std::vector<SortedFolderRow> Application::sortedFolders() const {
    std::vector<SortedFolderRow> rows;
    if (m_phase == Phase::NotStarted) {
        return rows;
    }
    rows.reserve(m_folders.size());
    for (std::size_t row = 0; row < m_folders.size(); ++row) {
        rows.push_back({m_folders[row]->folder, row == 0, m_folders[row]->missing});
    }
    return rows;
}

void Application::addSortedFolder(const std::string& path) {
    if (!takesCommands()) {
        return;
    }
    const auto refuse = [this, &path](FolderRefusal reason) {
        m_view.showNotice(notice::FolderRefused{path, reason});
    };
    // A relative path would be taken from wherever the program was started.
    if (!platform::isAbsolutePath(path) || !normalFolderPath(path)) {
        refuse(FolderRefusal::NotAbsolute);
        return;
    }
    const std::optional<std::string> resolved = platform::resolvedFolder(path);
    if (!resolved) {
        refuse(FolderRefusal::NotFound);
        return;
    }
    const SortedFolder folder{*resolved, false};
    if (const std::optional<FolderRefusal> refusal = refusalOf(folder, folderPlaces())) {
        refuse(*refusal);
        return;
    }
    m_folders.push_back(makeFolder(folder, false));
    keepSortedFolders();
    FolderKeeper& added = *m_folders.back();
    startWatching(added, true);
    // What waits there now is sorted at once, as at a start; while paused, by the pass that
    // ends the pause.
    if (!m_preferences.paused) {
        requestPass(added, engine::PassKind::Normal);
    }
}

void Application::removeSortedFolder(std::size_t row) {
    if (!takesCommands() || row == 0 || row >= m_folders.size()) {
        return;
    }
    const auto at = m_folders.begin() + static_cast<std::ptrdiff_t>(row);
    FolderKeeper& removed = **at;
    stopWatching(removed);
    // Its waiting passes end at once and its running pass stops before the next file; the
    // work lives on in the jobs that hold it, which an exit still stops.
    removed.work->removed.store(true);
    removed.work->engine->requestStop();
    m_removedWork.erase(
        std::remove_if(m_removedWork.begin(), m_removedWork.end(),
                       [](const std::weak_ptr<FolderWork>& work) { return work.expired(); }),
        m_removedWork.end());
    m_removedWork.push_back(removed.work);
    m_folders.erase(at);
    keepSortedFolders();
}

void Application::setSortsSubFolders(std::size_t row, bool sorted) {
    if (!takesCommands() || row == 0 || row >= m_folders.size()) {
        return;
    }
    FolderKeeper& keeper = *m_folders[row];
    if (keeper.folder.withSubFolders == sorted) {
        return;
    }
    const SortedFolder wanted{keeper.folder.path, sorted};
    if (const std::optional<FolderRefusal> refusal = refusalOf(wanted, folderPlaces(row))) {
        m_view.showNotice(notice::FolderRefused{keeper.folder.path, *refusal});
        // The window's check box goes back to what holds.
        m_view.showSortedFolders(sortedFolders());
        return;
    }
    keeper.folder.withSubFolders = sorted;
    keepSortedFolders();
    // The engine is set on the worker, between two of its jobs; the pass after it sorts the
    // sub-folders' files (or leaves them from now on).
    (void)m_worker->requestJob([work = keeper.work, wanted] {
        (void)work->engine->setSortedFolder(wanted.path, wanted.withSubFolders
                                                             ? engine::Engine::SubFolders::Sorted
                                                             : engine::Engine::SubFolders::Left);
    });
    if (keeper.watching) {
        startWatching(keeper);
    }
    if (!m_preferences.paused) {
        requestPass(keeper, engine::PassKind::Normal);
    }
}

void Application::setPaused(bool paused) {
    if (!takesCommands() || paused == m_preferences.paused) {
        return;
    }
    m_preferences.paused = paused;
    keepPreference(settings::Preference::Paused, paused);
    if (!paused) {
        // What arrived meanwhile is sorted now; the next timed pass counts from here.
        m_secondsElapsed = 0;
        requestPass(engine::PassKind::Normal);
    }
    updateCounting();
}

void Application::setNotify(bool notify) {
    if (!takesCommands() || notify == m_preferences.notify) {
        return;
    }
    m_preferences.notify = notify;
    m_observer->setTallying(notify);
    if (!notify) {
        m_sortNotices.endBurst();
    }
    keepPreference(settings::Preference::Notify, notify);
}

Application::UndoRequest Application::undoSortNotice(const SortNotice& notice) {
    if (!takesCommands()) {
        return UndoRequest::Taken;
    }
    m_sortNotices.endBurst();
    if (notice.passes.empty()) {
        m_view.showNotice(notice::NothingToUndo{});
        return UndoRequest::Taken;
    }
    return queueUndo([this, works = sortedWork(), passes = notice.passes,
                      drop = dropKeeper().folder.path] {
        return undoPasses(
            passes, [this, &works](std::uint64_t pass) { return undoOfPass(works, pass); }, drop);
    });
}

void Application::showSortNoticeMoves(const SortNotice& notice) {
    if (!takesCommands()) {
        return;
    }
    m_sortNotices.endBurst();
    m_view.showRecentMovesOf(notice.passes);
}

void Application::wake() {
    if (!m_countingSince) {
        return;  // no seconds are counted now: a timer set before is out of date
    }
    // The count passes the interval on a tick, never between two.
    if (secondsCountingNow() >= 1 && secondsElapsed() > m_recheckSeconds) {
        m_timedPassRunning = true;
        requestPass(engine::PassKind::Normal);
    }
    if (m_countingSince) {
        m_view.setWakeTimer(nextWake());
    }
}

std::int64_t Application::secondsCountingNow() const {
    if (!m_countingSince) {
        return 0;
    }
    const auto counted = std::chrono::floor<std::chrono::seconds>(m_clock() - *m_countingSince);
    return std::max<std::int64_t>(counted.count(), 0);
}

std::int32_t Application::secondsElapsed() const {
    constexpr std::int64_t kMost = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::min(m_secondsElapsed + secondsCountingNow(), kMost));
}

std::optional<std::chrono::milliseconds> Application::nextWake() const {
    // The count stops at the largest number it holds, which is never past that interval.
    if (!m_countingSince || m_recheckSeconds == std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    // The tick that takes the count past the interval, and never one that has gone by.
    const std::int64_t tick = std::max<std::int64_t>(
        std::int64_t{m_recheckSeconds} + 1 - m_secondsElapsed, secondsCountingNow() + 1);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
        *m_countingSince + std::chrono::seconds(tick) - m_clock());
    return std::clamp<std::chrono::milliseconds>(left, std::chrono::milliseconds(1), kLongestWake);
}

void Application::updateCounting() {
    const bool counts = m_phase == Phase::Running && !passBusy() && !m_preferences.paused;
    if (counts == m_countingSince.has_value()) {
        return;
    }
    if (counts) {
        m_countingSince = m_clock();
    } else {
        m_secondsElapsed = secondsElapsed();
        m_countingSince.reset();
    }
    m_view.setWakeTimer(nextWake());
}

void Application::saveGroup(const std::string& typedExtension, const std::string& typedFolder,
                            const std::string& intervalText) {
    if (!takesCommands()) {
        return;
    }
    const notice::GroupTidied tidied = tidiedGroup(typedExtension, typedFolder);
    const std::string& extension = tidied.group.extension;
    const std::string& folder = tidied.group.folder;
    if (!extension.empty() && !folder.empty()) {
        if (const std::optional<Notice> refusal = refusalOf(extension, folder)) {
            m_view.showNotice(*refusal);
            return;
        }
        if (m_groups.size() >= kMaxGroups) {
            m_view.showNotice(notice::GroupListFull{});
            return;
        }
        m_groups.insert(m_groups.begin(), common::Group{extension, folder});
        m_view.groupInserted(0);
        m_view.setGroupFields({}, {});
        handGroupsToEngine();
        if (!saveSettings(intervalText)) {
            // The list shows what the file holds: the group goes back into the fields, so
            // nothing typed is lost and Save can be given again.
            m_groups.erase(m_groups.begin());
            m_view.groupRemoved(0);
            m_view.setGroupFields(extension, folder);
            handGroupsToEngine();
        } else if (tidied.blanksTrimmed || tidied.dotRemoved) {
            m_view.showNotice(tidied);
        }
    } else {
        (void)saveSettings(intervalText);  // a failure has been told; the list is unchanged
    }
    requestPass(engine::PassKind::RecheckMisc);
}

void Application::deleteGroup(std::optional<std::size_t> selectedRow,
                              const std::string& intervalText) {
    if (!takesCommands()) {
        return;
    }
    if (!selectedRow || *selectedRow >= m_groups.size()) {
        (void)saveSettings(intervalText);  // a failure has been told; the list is unchanged
        return;
    }
    const auto at = m_groups.begin() + static_cast<std::ptrdiff_t>(*selectedRow);
    const common::Group removed = *at;
    m_groups.erase(at);
    m_view.groupRemoved(*selectedRow);
    handGroupsToEngine();
    if (!saveSettings(intervalText)) {
        // The file still holds the group, and so does the list.
        m_groups.insert(m_groups.begin() + static_cast<std::ptrdiff_t>(*selectedRow), removed);
        m_view.groupInserted(*selectedRow);
        handGroupsToEngine();
    }
}

void Application::copyGroupToFields(std::optional<std::size_t> row) {
    if (!takesCommands() || !row || *row >= m_groups.size()) {
        return;
    }
    const common::Group& group = m_groups[*row];
    m_view.setGroupFields(group.extension, group.folder);
}

void Application::intervalEdited(const std::string& text) {
    if (!takesCommands()) {
        return;
    }
    if (const std::string validated = validatedInterval(text); validated != text) {
        m_view.showInterval(validated);
    }
}

void Application::sortNow() {
    if (takesCommands()) {
        requestPass(engine::PassKind::UserSort);
    }
}

std::optional<std::string> Application::journalFolder() const { return m_journalFolder; }

const std::string& Application::dropFolder() const {
    return dropKeeper().work->engine->dropFolder();
}

Application::UndoRequest Application::undoLastSort() { return requestUndo(std::nullopt); }

Application::UndoRequest Application::undoPass(std::uint64_t pass) { return requestUndo(pass); }

Application::UndoRequest Application::requestUndo(std::optional<std::uint64_t> pass) {
    return queueUndo([this, works = sortedWork(), pass] {
        return pass ? undoOfPass(works, *pass) : undoLastOfAll(works);
    });
}

Application::Works Application::sortedWork() const {
    Works works;
    works.reserve(m_folders.size());
    for (const std::shared_ptr<FolderKeeper>& folder : m_folders) {
        works.push_back(folder->work);
    }
    return works;
}

UndoResult Application::undoOfPass(const Works& works, std::uint64_t pass) {
    // An id names a pass of one folder only; another folder's journal has nothing of it.
    std::optional<UndoResult> told;
    for (const std::shared_ptr<FolderWork>& work : works) {
        if (!work->undoRunner || work->removed.load()) {
            continue;
        }
        m_observer->use(*work);
        UndoResult result = work->undoRunner->run(pass);
        if (result.status == UndoStatus::Done) {
            return result;
        }
        // A journal that cannot be read may be the one that holds the pass: told unless
        // another one holds it.
        if (result.status != UndoStatus::NothingToUndo && !told) {
            told = std::move(result);
        }
    }
    return told ? std::move(*told) : UndoResult{};
}

UndoResult Application::undoLastOfAll(const Works& works) {
    // The sort each folder's Undo Last Sort would take; a journal that cannot tell (it
    // cannot be read, or moves went unrecorded) goes first, as its undo says why it takes
    // nothing, and of the others an undo that was interrupted, then the newest sort.
    FolderWork* chosen = nullptr;
    UndoTarget best;
    for (const std::shared_ptr<FolderWork>& work : works) {
        if (!work->undoRunner || work->removed.load()) {
            continue;
        }
        // What the worker buffered counts, as it does for the undo.
        work->journal->flush();
        UndoTarget target;
        if (work->journal->unrecorded() == 0) {
            target = undoTarget(*m_journalFs, work->journalFolder);
        }
        if (target.kind == UndoTarget::Kind::NotKnown) {
            chosen = work.get();
            break;
        }
        const auto ahead = [](const UndoTarget& one, const UndoTarget& other) {
            if (one.resumed != other.resumed) {
                return one.resumed;
            }
            return one.pass > other.pass;
        };
        if (target.kind == UndoTarget::Kind::Sort &&
            (best.kind != UndoTarget::Kind::Sort || ahead(target, best))) {
            best = target;
            chosen = work.get();
        }
    }
    if (!chosen) {
        return UndoResult{};
    }
    FolderWork& work = *chosen;
    m_observer->use(work);
    return work.undoRunner->run(std::nullopt);
}

Application::UndoRequest Application::queueUndo(std::function<UndoResult()> undo) {
    if (m_undoOutstanding) {
        // A second request while one runs (a double click, two `--undo-last` at once) would
        // take back a sort older than the one asked for.
        return UndoRequest::AlreadyRunning;
    }
    if (!takesCommands()) {
        return UndoRequest::Taken;
    }
    if (!dropKeeper().work->undoRunner) {
        m_view.showNotice(notice::NothingToUndo{});
        return UndoRequest::Taken;
    }
    const auto job = [this, undo = std::move(undo)] {
        const UndoResult result = undo();
        m_view.post([this, alive = std::weak_ptr<int>(m_alive), result] {
            if (alive.lock()) {
                onUndoDone(result);
            }
        });
    };
    if (taken(m_worker->requestJob(job))) {
        ++m_passesOutstanding;
        m_undoOutstanding = true;
        updateCounting();
    }
    return UndoRequest::Taken;
}

void Application::preview() {
    if (!takesCommands()) {
        return;
    }
    // Taken now: a pass asked for from here on cancels this preview, as it would change
    // what the preview tells. Each folder's preview is taken in turn, in one job; with more
    // than one folder sorted the entries say which folder they lie in.
    struct Look {
        std::shared_ptr<FolderWork> work;
        std::uint64_t ticket = 0;
        std::string folder;
    };
    std::vector<Look> looks;
    for (const std::shared_ptr<FolderKeeper>& folder : m_folders) {
        looks.push_back({folder->work, folder->work->engine->previewTicket(), folder->folder.path});
    }
    (void)m_worker->requestJob([this, looks = std::move(looks)] {
        FolderPreviews previews;
        for (std::size_t i = 0; i < looks.size() && !previews.cancelled(); ++i) {
            const Look& look = looks[i];
            m_observer->use(*look.work);
            m_observer->workStarts(WorkProgress::Work::Previewing);
            previews.add(look.work->engine->preview(look.ticket), look.folder);
        }
        engine::Preview found = previews.take();
        if (found.cancelled) {
            // Nothing is shown of it, and the status line no longer tells its progress.
            m_view.post([this, alive = std::weak_ptr<int>(m_alive)] {
                if (alive.lock()) {
                    endProgress();
                }
            });
            return;
        }
        m_view.post([this, alive = std::weak_ptr<int>(m_alive), found = std::move(found)] {
            if (alive.lock()) {
                onPreviewDone(found);
            }
        });
    });
}

void Application::onPreviewDone(engine::Preview preview) {
    if (!takesCommands()) {
        return;
    }
    endProgress();
    m_previewNames.clear();
    m_previewNames.reserve(preview.entries.size());
    for (const engine::PreviewEntry& entry : preview.entries) {
        m_previewNames.push_back(platform::upperCase(entry.from.substr(entry.from.rfind('/') + 1)));
    }
    m_previewed = true;
    m_view.showPreview(preview);
}

std::optional<std::size_t> Application::waitingCaught(const std::string& extension) const {
    if (!m_previewed || extension.empty()) {
        return std::nullopt;
    }
    const std::string upper = platform::upperCase(extension);
    const bool pattern = common::isNamePattern(extension);
    std::size_t caught = 0;
    for (const std::string& name : m_previewNames) {
        if (pattern) {
            caught += common::matchesNamePattern(upper, name) ? 1 : 0;
        } else if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) {
            caught += std::string_view(name).substr(dot + 1) == upper ? 1 : 0;
        }
    }
    return caught;
}

void Application::onUndoDone(const UndoResult& result) {
    if (m_passesOutstanding > 0) {
        --m_passesOutstanding;
    }
    if (m_passesOutstanding == 0 && takesCommands()) {
        for (const std::shared_ptr<FolderKeeper>& folder : m_folders) {
            if (folder->watching) {
                folder->watcher->afterPass();
            }
        }
    }
    m_undoOutstanding = false;
    updateCounting();
    if (!takesCommands()) {
        return;
    }
    endProgress();
    // Whatever came of it, the next undo may take another sort now.
    refreshUndoTarget();
    m_view.undoEnded();
    switch (result.status) {
        case UndoStatus::NothingToUndo:
            m_view.showNotice(notice::NothingToUndo{});
            return;
        case UndoStatus::JournalUnreadable:
            m_view.showNotice(notice::JournalUnreadable{m_journalFolder.value_or(std::string())});
            return;
        case UndoStatus::SortsNotRecorded:
            m_view.showNotice(notice::SortsNotRecorded{});
            return;
        case UndoStatus::NoDropFolder:
        case UndoStatus::Done:
            if (result.report.putBack > 0) {
                m_putBack = PutBackNews{result.report.putBack};
                m_resultFolder = result.dropFolder;
                m_view.showPutBack(*m_putBack);
            }
            m_view.showNotice(notice::UndoDone{result.report, firstFilesPutBack(result)});
            return;
    }
}

void Application::refreshUndoTarget() {
    if (!dropKeeper().work->journal || !takesCommands()) {
        return;
    }
    if (m_undoTargetReading) {
        m_undoTargetStale = true;
        return;
    }
    if (!m_journalReading) {
        m_journalReading = std::make_unique<TaskThread>();
    }
    m_undoTargetReading = true;
    m_undoTargetStale = false;
    const bool taken = m_journalReading->post([this, works = sortedWork()] {
        // A file system of its own: the journal's may be in use on the worker meanwhile.
        const std::unique_ptr<platform::FileSystem> fs = platform::makeNativeFileSystem();
        // The sort the undo would take of all folders' (undoLastOfAll): any journal that
        // cannot tell leaves it not known.
        UndoTarget target{UndoTarget::Kind::Nothing};
        for (const std::shared_ptr<FolderWork>& work : works) {
            if (!work->journal) {
                continue;
            }
            // What the worker buffered counts, as it does for the undo; the journal
            // serialises its callers.
            work->journal->flush();
            UndoTarget one;
            if (work->journal->unrecorded() == 0) {
                one = undoTarget(*fs, work->journalFolder);
            }
            if (one.kind == UndoTarget::Kind::NotKnown) {
                target = one;
                break;
            }
            if (one.kind == UndoTarget::Kind::Sort &&
                (target.kind != UndoTarget::Kind::Sort ||
                 (one.resumed != target.resumed ? one.resumed : one.pass > target.pass))) {
                target = one;
            }
        }
        m_view.post([this, alive = std::weak_ptr<int>(m_alive), target] {
            if (!alive.lock()) {
                return;
            }
            m_undoTargetReading = false;
            if (!takesCommands()) {
                return;
            }
            m_view.showUndoTarget(target);
            if (m_undoTargetStale) {
                refreshUndoTarget();
            }
        });
    });
    if (!taken) {
        m_undoTargetReading = false;
    }
}

void Application::readRecentMoves(std::function<void(RecentMoves)> done) {
    if (!dropKeeper().work->journal || !takesCommands()) {
        return;
    }
    if (!m_journalReading) {
        m_journalReading = std::make_unique<TaskThread>();
    }
    std::vector<SortedJournal> journals;
    for (const std::shared_ptr<FolderKeeper>& folder : m_folders) {
        if (folder->work->journal) {
            journals.push_back({folder->work->journalFolder, folder->folder.path});
        }
    }
    (void)m_journalReading->post([this, works = sortedWork(), journals = std::move(journals),
                                  done = std::move(done)] {
        // What the worker buffered is read too; the journal serialises its callers.
        for (const std::shared_ptr<FolderWork>& work : works) {
            if (work->journal) {
                work->journal->flush();
            }
        }
        auto moves = std::make_shared<RecentMoves>(RecentMoves::readAll(*m_journalFs, journals));
        m_view.post([alive = std::weak_ptr<int>(m_alive), moves, done] {
            if (alive.lock()) {
                done(std::move(*moves));
            }
        });
    });
}

void Application::hideWindow() {
    m_windowHidden = true;
    m_view.sendToTray();
}

void Application::sendToTray() {
    if (takesCommands()) {
        hideWindow();
    }
}

void Application::restoreFromTray() {
    if (takesCommands()) {
        m_windowHidden = false;
        // The window tells what the passes did from here on.
        m_sortNotices.endBurst();
        m_view.restoreFromTray();
    }
}

void Application::closeRequested(CloseReason reason) {
    if (reason == CloseReason::User) {
        sendToTray();
        return;
    }
    exit();
}

void Application::exit() {
    switch (m_phase) {
        case Phase::NotStarted:
        case Phase::Starting:
        case Phase::Running:
            shutDown(0);
            return;
        case Phase::Exiting:
            // Only the notice of a start without a desktop folder can still hold the end up.
            if (m_quitOnMessageClosed) {
                end(0);
            }
            return;
        case Phase::Ended:
            return;
    }
}

void Application::answerClash(engine::ClashAnswer answer, bool forEveryClash) {
    if (!m_clashOpen) {
        return;  // a late answer to a question already taken away
    }
    m_clashOpen = false;
    m_view.showTrayTip(trayTip());
    m_observer->answer(answer, forEveryClash);
}

void Application::messageClosed() {
    if (m_phase == Phase::Exiting && m_quitOnMessageClosed) {
        end(*m_quitOnMessageClosed);
    }
}

void Application::errorClosed(const ErrorReport& error) {
    if (const auto open = std::find(m_errorsOpen.begin(), m_errorsOpen.end(), error);
        open != m_errorsOpen.end()) {
        m_errorsOpen.erase(open);
    }
}

void Application::showErrorOnce(const ErrorReport& error) {
    // A failure that comes back on every pass (a folder that cannot be removed) is one box,
    // not a pile of them.
    if (std::find(m_errorsOpen.begin(), m_errorsOpen.end(), error) != m_errorsOpen.end()) {
        return;
    }
    m_errorsOpen.push_back(error);
    m_view.showError(error);
}

void Application::requestPass(engine::PassKind kind) {
    for (const std::shared_ptr<FolderKeeper>& folder : m_folders) {
        requestPass(*folder, kind);
    }
}

void Application::requestPass(FolderKeeper& folder, engine::PassKind kind) {
    folder.work->engine->cancelPreviews();
    if (folder.watching) {
        folder.watcher->beforePass();
    }
    const auto pass = [this, work = folder.work, kind] {
        m_observer->use(*work);
        if (work->removed.load()) {
            engine::PassSummary summary;
            summary.kind = kind;
            summary.stopped = true;  // the folder is no longer sorted
            return summary;
        }
        return work->engine->runPass(kind);
    };
    if (taken(m_worker->request(folder.work->id, kind, pass))) {
        ++m_passesOutstanding;
        ++folder.passesOutstanding;
        updateCounting();
    }
}

void Application::onPassDone(std::uint64_t folderId, const engine::PassSummary& summary,
                             std::size_t questions, const PassTally& tally,
                             std::optional<std::uint64_t> pass) {
    if (m_passesOutstanding > 0) {
        --m_passesOutstanding;
    }
    FolderKeeper* const keeper = folderOf(folderId);
    if (keeper && keeper->passesOutstanding > 0) {
        --keeper->passesOutstanding;
    }
    if (!takesCommands() || summary.stopped) {
        updateCounting();
        return;
    }
    endProgress();
    if (!keeper) {
        updateCounting();  // the folder is no longer sorted
        return;
    }
    FolderKeeper& folder = *keeper;
    const bool isDropFolder = &folder == &dropKeeper();
    // Only a pass that the timer started moves the next timed pass; it is the first to end
    // after that wake, as no seconds are counted while another pass runs or waits.
    if (m_timedPassRunning) {
        m_timedPassRunning = false;
        m_secondsElapsed = 0;
    }
    if (!isDropFolder && folder.missing != summary.noDropFolder) {
        // Gone, or back: shown in the list; a folder back is sorted and watched again.
        folder.missing = summary.noDropFolder;
        if (folder.missing) {
            stopWatching(folder);
        }
        m_view.showSortedFolders(sortedFolders());
    }
    if (folder.watchingRootOnly && folder.watching &&
        summary.kind != engine::PassKind::RecheckMisc) {
        folder.watchingRootOnly = false;
        if (folder.watcher->watchListed(summary.strayFolders)) {
            arrived(folder);  // a file came into one of them before its watch was there
        }
    }
    // A pass that waits still finds the folders let go.
    if (folder.watching && folder.passesOutstanding == 0) {
        folder.watcher->afterPass();
    }
    // A drop folder made only now, or one that went and came back, is watched from here on.
    if (folder.watcher && !folder.watching && !folder.watchLimitReached && !summary.noDropFolder) {
        startWatching(folder);
    }
    const std::optional<PassNews> news =
        passNews(summary, questions, std::chrono::system_clock::now());
    if (news) {
        m_lastNews = news;
        m_lastNewsFolder = folder.folder.path;
        m_putBack.reset();
        m_resultFolder = folder.folder.path;
    }
    // The status line keeps the latest result through passes that did nothing.
    PassReport report{summary,
                      questions,
                      m_putBack ? std::nullopt : m_lastNews,
                      m_putBack,
                      dropKeeper().folder.path,
                      std::nullopt,
                      folder.folder.path,
                      m_resultFolder,
                      m_folders.size()};
    if (!summary.tooDeep.empty() && summary.tooDeep != folder.tooDeepTold) {
        folder.tooDeepTold = summary.tooDeep;
        m_view.showNotice(notice::FoldersTooDeep{summary.tooDeep, engine::kMaxFolderDepth});
    }
    const engine::Journal* journal = folder.work->journal.get();
    if (folder.watchLimitReached) {
        report.note = PassNote{PassNote::Kind::WatchLimitReached, {}};
    } else if (summary.dropFolderMadeAgain) {
        report.note = PassNote{PassNote::Kind::DropFolderMadeAgain, {}};
    } else if (journal && !journal->writable() && !folder.journalFailureTold) {
        folder.journalFailureTold = true;
        report.note = PassNote{PassNote::Kind::JournalNotWritable, journal->failure().message};
    } else if (journal && journal->writable() && folder.journalFailureTold) {
        folder.journalFailureTold = false;
        report.note = PassNote{PassNote::Kind::JournalWritableAgain, {}};
    } else if (summary.undated > 0) {
        report.note = PassNote{PassNote::Kind::FilesUndated, {}, summary.undated};
    }
    m_view.passFinished(report);
    // The tip keeps the news of the last pass that had any.
    if (news) {
        m_view.showTrayTip(trayTip());
    }
    // The status line tells a user who sees the window; the first pass ends while it shows.
    if (m_phase == Phase::Running && m_windowHidden && m_preferences.notify && tally.files() > 0) {
        m_view.showSortNotice(m_sortNotices.passSorted(
            tally, questions, pass, m_folders.size() > 1 ? folder.folder.path : std::string()));
    }
    if (m_phase == Phase::Starting) {
        m_phase = Phase::Running;
        m_view.showTrayTip(trayTip());  // no longer the first sort
        hideWindow();
        refreshUndoTarget();
    } else if (news) {
        refreshUndoTarget();
    }
    updateCounting();
}

void Application::setProgressClock(Clock clock) { m_observer->setProgressClock(std::move(clock)); }

void Application::onProgress(const WorkProgress& progress) {
    if (!takesCommands()) {
        return;
    }
    m_progress = progress;
    m_view.showProgress(m_progress);
    m_view.showTrayTip(trayTip());
}

void Application::endProgress() {
    if (m_progress) {
        m_progress.reset();
        m_view.showProgress(std::nullopt);
        m_view.showTrayTip(trayTip());
    }
}

void Application::onClash(const engine::Clash& clash) {
    if (!takesCommands()) {
        return;  // the worker has been told already: the question counts as closed
    }
    m_clashOpen = true;
    m_view.askClash(clashQuestion(clash));
    m_view.showTrayTip(trayTip());
}

bool Application::saveSettings(const std::string& intervalText) {
    // The toolbar takes no focus, so the field may still hold text it never validated,
    // which could split its record.
    const std::string interval = validatedInterval(intervalText);
    if (interval != intervalText) {
        m_view.showInterval(interval);
    }
    bool saved = false;
    if (!m_settingsReadable) {
        m_view.showNotice(notice::SaveRefusedUnread{m_settingsFolder});
    } else if (const settings::SaveResult result =
                   settings::saveSettings(m_settingsFs, m_settingsFolder, m_groups, interval);
               !result.ok()) {
        if (result.outcome == settings::SaveOutcome::WriteFailed) {
            m_view.showNotice(notice::SettingsNotWritten{m_settingsFolder, result.status.error(),
                                                         result.status.message, false});
        } else if (result.outcome == settings::SaveOutcome::ReadOnly) {
            m_view.showNotice(notice::SettingsNotWritten{m_settingsFolder, {}, {}, true});
        } else {
            m_view.showNotice(saveRefusal(result, m_groups));
        }
    } else {
        saved = true;
    }
    requestPass(engine::PassKind::RecheckMisc);
    return saved;
}

void Application::handGroupsToEngine() {
    const auto groups = std::make_shared<const common::GroupList>(m_groups);
    for (const std::shared_ptr<FolderKeeper>& folder : m_folders) {
        folder->work->engine->setGroups(groups);
        // Which folders are kept depends on the groups, and kept folders are not watched.
        if (folder->watching) {
            startWatching(*folder);
        }
    }
}

void Application::startWatching(FolderKeeper& folder, bool rootOnly) {
    if (!folder.watcher || !takesCommands()) {
        return;
    }
    platform::FolderWatcher::KeptTest isKept;
    if (folder.folder.withSubFolders) {
        isKept = [kept = KeptFolders(m_groups)](std::string_view relative) {
            return kept.keeps(relative);
        };
    } else {
        // Its sub-folders are the user's own, never entered: only the folder itself is
        // watched.
        isKept = [](std::string_view) { return true; };
    }
    folder.watching = rootOnly ? folder.watcher->watchRoot(folder.folder.path, std::move(isKept))
                               : folder.watcher->watch(folder.folder.path, std::move(isKept));
    folder.watchingRootOnly = folder.watching && rootOnly;
    showWatchHandles();
}

void Application::stopWatching(FolderKeeper& folder) {
    if (folder.watching) {
        folder.watcher->stop();
        folder.watching = false;
        showWatchHandles();
    }
}

void Application::showWatchHandles() {
    std::vector<std::intptr_t> handles;
    for (const std::shared_ptr<FolderKeeper>& folder : m_folders) {
        if (folder->watching) {
            handles.push_back(folder->watcher->waitHandle());
        }
    }
    m_view.watchHandles(handles);
}

void Application::watcherReady() {
    if (!takesCommands()) {
        return;
    }
    // The view does not say whose handle is ready: each watcher is asked, which costs a
    // look at a descriptor or an event that has nothing for the others.
    const std::vector<std::shared_ptr<FolderKeeper>> folders = m_folders;
    for (const std::shared_ptr<FolderKeeper>& keeper : folders) {
        FolderKeeper& folder = *keeper;
        if (!folder.watching || !takesCommands()) {
            continue;
        }
        const platform::WatchNews news = folder.watcher->readNews();
        if (news.limitReached) {
            // Some folders would go unwatched and their files wait for ever: the timer
            // alone is dependable then, and one pass now finds what may have been missed.
            folder.watchLimitReached = true;
            stopWatching(folder);
            if (!m_preferences.paused) {
                requestPass(folder, engine::PassKind::Normal);
            }
            continue;
        }
        if (news.overflow) {
            // Events were lost: look at everything once, and rebuild the watched set. While
            // paused, the pass that ends the pause looks at everything.
            if (!m_preferences.paused) {
                requestPass(folder, engine::PassKind::Normal);
            }
            startWatching(folder);
            continue;
        }
        if (news.activity) {
            arrived(folder);
        }
    }
}

void Application::arrived(FolderKeeper& folder) {
    folder.lastArrival = m_clock();
    if (!folder.settleTimerArmed) {
        folder.settleTimerArmed = true;
        m_view.callAfter(kSettleTime,
                         [this, alive = std::weak_ptr<int>(m_alive), id = folder.work->id] {
                             if (alive.lock()) {
                                 onSettleTimer(id);
                             }
                         });
    }
}

void Application::onSettleTimer(std::uint64_t id) {
    FolderKeeper* const keeper = folderOf(id);
    if (!keeper) {
        return;  // no longer sorted
    }
    FolderKeeper& folder = *keeper;
    folder.settleTimerArmed = false;
    if (!takesCommands()) {
        return;
    }
    const auto quiet =
        std::chrono::duration_cast<std::chrono::milliseconds>(m_clock() - folder.lastArrival);
    if (quiet < kSettleTime) {
        // More arrived meanwhile: wait until the folder has been quiet long enough.
        folder.settleTimerArmed = true;
        m_view.callAfter(kSettleTime - quiet, [this, alive = std::weak_ptr<int>(m_alive), id] {
            if (alive.lock()) {
                onSettleTimer(id);
            }
        });
        return;
    }
    if (m_preferences.paused) {
        // The pass that ends the pause sorts what arrived; meanwhile no pass is there to
        // bring an open preview up to date, so it looks again itself.
        if (m_view.previewOpen()) {
            preview();
        }
        return;
    }
    requestPass(folder, engine::PassKind::Normal);
}

void Application::shutDown(int status) {
    m_phase = Phase::Exiting;
    updateCounting();
    for (const std::shared_ptr<FolderKeeper>& folder : m_folders) {
        stopWatching(*folder);
    }
    if (m_journalReading) {
        m_journalReading->stop();
    }
    m_worker->stop();
    m_observer->cancel();
    if (m_clashOpen) {
        m_clashOpen = false;
        m_view.closeClash();
    }
    m_worker->join();
    if (m_journalReading) {
        m_journalReading->join();
    }
    end(status);
}

void Application::end(int status) {
    m_phase = Phase::Ended;
    m_quitOnMessageClosed.reset();
    m_view.quit(status);
}

}  // namespace sortwick::app
