#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/view.h"

namespace sortwick::test {

// An answer the scripted user gives to a clash question.
struct ScriptedAnswer {
    ScriptedAnswer(engine::ClashAnswer a, bool every = false) : answer(a), forEveryClash(every) {}
    engine::ClashAnswer answer;
    bool forEveryClash;
};

// A view without a toolkit: it records what the application shows, answers clashes and
// boxes as scripted, and runs posted tasks when the test pumps it, on the test's thread,
// which plays the UI thread.
class ScriptedView : public app::View {
public:
    // The application the scripted answers go to.
    app::Application* app = nullptr;

    // Answers to the clash questions, given as the user would: after the question is shown.
    // An empty queue leaves the question open.
    std::deque<ScriptedAnswer> answers;
    // When set, every box is closed by the user as soon as it is shown.
    bool closeBoxes = false;

    std::vector<std::string> calls;  // every call's name, in order
    std::vector<std::optional<std::string>> desktopFolders;
    std::vector<std::string> intervals;
    std::vector<std::string> statuses;
    std::vector<engine::PassSummary> passes;
    std::vector<app::ClashQuestion> clashes;
    std::vector<app::ErrorReport> errors;
    std::vector<app::Notice> notices;
    std::pair<std::string, std::string> fields;
    int trayHides = 0;
    int trayIconShown = 0;  // showTrayIcon, the window left as it is
    int restores = 0;
    int clashesTakenAway = 0;
    std::optional<int> quitStatus;
    std::vector<std::optional<app::PassNote>> notes;
    std::vector<app::PassReport> reports;
    std::vector<app::TrayTip> tips;
    std::vector<app::Preferences> preferences;
    std::vector<app::UndoTarget> undoTargets;
    int undosEnded = 0;
    std::vector<std::optional<app::WorkProgress>> progress;  // as shown, nothing at the end
    std::vector<engine::Preview> previews;
    bool previewIsOpen = false;  // the Preview window is open (previewOpen)
    std::vector<app::PutBackNews> putBacks;
    std::vector<std::size_t> questionsAsked;  // by pass
    std::vector<app::SortNotice> sortNotices;
    std::vector<std::vector<std::uint64_t>> recentMovesOpened;     // at these passes
    std::vector<std::vector<app::SortedFolderRow>> sortedFolders;  // as shown, in order
    std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> timers;
    std::intptr_t watchedHandle = -1;
    // The test's clock (see clock()); the wake timer's times are on it.
    std::chrono::steady_clock::time_point now{};
    // When the wake timer fires; nothing while it is not set.
    std::optional<std::chrono::steady_clock::time_point> wakeAt;
    std::vector<std::optional<std::chrono::milliseconds>> wakeTimers;  // as set, in order
    int wakes = 0;  // the times the wake timer fired

    // The clock to give the application (Application::setClock): `now`.
    app::Application::Clock clock() {
        return [this] { return now; };
    }

    // Lets `time` pass on the test's clock: the wake timer fires whenever its time comes
    // within it, and a pass it starts runs to its end at that time before the clock goes
    // on. False when such a pass did not end.
    bool advance(std::chrono::milliseconds time) {
        const auto until = now + time;
        while (wakeAt && *wakeAt <= until) {
            now = *wakeAt;
            wakeAt.reset();
            ++wakes;
            app->wake();
            if (!settle()) {
                return false;
            }
        }
        now = until;
        return true;
    }

    void post(std::function<void()> task) override {
        {
            std::lock_guard lock(m_mutex);
            m_tasks.push_back(std::move(task));
        }
        m_posted.notify_one();
    }

    // Runs posted tasks until `done` holds; false when `timeout` passed first.
    bool pumpUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            runPosted();
            if (done()) {
                return true;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                return done();
            }
            // Woken by a posted task, or soon anyway for conditions that no task announces.
            std::unique_lock lock(m_mutex);
            m_posted.wait_for(lock, std::chrono::milliseconds(2),
                              [this] { return !m_tasks.empty(); });
        }
    }

    // Runs posted tasks until no pass runs or waits. The time allowed only ends a test that
    // would otherwise hang; large passes under Wine on a small machine need longer.
    bool settle(std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        return pumpUntil([this] { return !app->passBusy() || quitStatus; }, timeout);
    }

    // The passes over the whole drop folder that ended: timed, arrivals, and the user's own.
    std::size_t wholeFolderPasses() const {
        return count(engine::PassKind::Normal) + count(engine::PassKind::UserSort);
    }

    // The passes that ended, by kind.
    std::size_t count(engine::PassKind kind) const {
        std::size_t n = 0;
        for (const engine::PassSummary& pass : passes) {
            n += pass.kind == kind ? 1 : 0;
        }
        return n;
    }

    void showDesktopFolder(const std::optional<std::string>& path) override {
        calls.emplace_back("showDesktopFolder");
        desktopFolders.push_back(path);
    }
    void showInterval(const std::string& text) override {
        calls.emplace_back("showInterval");
        intervals.push_back(text);
    }
    void groupsReset() override { calls.emplace_back("groupsReset"); }
    void groupInserted(std::size_t row) override {
        calls.push_back("groupInserted " + std::to_string(row));
    }
    void groupRemoved(std::size_t row) override {
        calls.push_back("groupRemoved " + std::to_string(row));
    }
    void setGroupFields(const std::string& extension, const std::string& folder) override {
        fields = {extension, folder};
    }
    void showStatus(const std::string& text) override { statuses.push_back(text); }
    void showProgress(const std::optional<app::WorkProgress>& shown) override {
        calls.emplace_back(shown ? "showProgress" : "endProgress");
        progress.push_back(shown);
    }
    void passFinished(const app::PassReport& report) override {
        calls.emplace_back("passFinished");
        passes.push_back(report.summary);
        questionsAsked.push_back(report.questions);
        notes.push_back(report.note);
        reports.push_back(report);
    }
    void showPutBack(const app::PutBackNews& putBack) override {
        calls.emplace_back("showPutBack");
        putBacks.push_back(putBack);
    }
    void showTrayTip(const app::TrayTip& tip) override { tips.push_back(tip); }
    void showPreferences(const app::Preferences& shown) override {
        calls.emplace_back("showPreferences");
        preferences.push_back(shown);
    }
    void showUndoTarget(const app::UndoTarget& target) override { undoTargets.push_back(target); }
    void undoEnded() override { ++undosEnded; }
    void showPreview(const engine::Preview& preview) override { previews.push_back(preview); }
    bool previewOpen() const override { return previewIsOpen; }
    void showSortNotice(const app::SortNotice& notice) override {
        calls.emplace_back("showSortNotice");
        sortNotices.push_back(notice);
    }
    void showRecentMovesOf(const std::vector<std::uint64_t>& opened) override {
        recentMovesOpened.push_back(opened);
    }
    void showSortedFolders(const std::vector<app::SortedFolderRow>& rows) override {
        sortedFolders.push_back(rows);
    }
    void setWakeTimer(std::optional<std::chrono::milliseconds> delay) override {
        wakeTimers.push_back(delay);
        wakeAt.reset();
        if (delay) {
            wakeAt = now + *delay;
        }
    }
    void callAfter(std::chrono::milliseconds delay, std::function<void()> task) override {
        timers.push_back({delay, std::move(task)});
    }
    void watchHandle(std::intptr_t handle) override { watchedHandle = handle; }

    // Fires the timers set so far, oldest first, as their time had come.
    void fireTimers() {
        std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> due;
        due.swap(timers);
        for (auto& timer : due) {
            timer.second();
        }
    }
    void askClash(const app::ClashQuestion& clash) override {
        calls.emplace_back("askClash");
        clashes.push_back(clash);
        if (!answers.empty()) {
            const ScriptedAnswer given = answers.front();
            answers.pop_front();
            post([this, given] { app->answerClash(given.answer, given.forEveryClash); });
        }
    }
    void closeClash() override { ++clashesTakenAway; }
    void showError(const app::ErrorReport& error) override {
        calls.emplace_back("showError");
        errors.push_back(error);
    }
    void showNotice(const app::Notice& notice) override {
        calls.emplace_back("showNotice");
        notices.push_back(notice);
        if (closeBoxes) {
            post([this] { app->messageClosed(); });
        }
    }
    void showTrayIcon() override {
        calls.emplace_back("showTrayIcon");
        ++trayIconShown;
    }
    void sendToTray() override {
        calls.emplace_back("sendToTray");
        ++trayHides;
    }
    void restoreFromTray() override { ++restores; }
    void quit(int status) override {
        calls.emplace_back("quit");
        quitStatus = status;
    }

private:
    void runPosted() {
        for (;;) {
            std::function<void()> task;
            {
                std::lock_guard lock(m_mutex);
                if (m_tasks.empty()) {
                    return;
                }
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            task();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<std::function<void()>> m_tasks;
};

}  // namespace sortwick::test
