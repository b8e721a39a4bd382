#pragma once

#include <QDBusConnection>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/view.h"
#include "clash_dialog.h"

namespace sortwick::app {
class Application;
}

namespace sortwick::qt {

class DesktopNotifier;
class GroupTableModel;
class PreviewWindow;
class RecentMovesWindow;
class SortedFoldersWindow;
class MainWindow;
class TrayIcon;

// The Qt front end: the main window, the clash question, the message boxes and the tray
// icon, shown as the application says and wired to its calls.
class QtView : public QObject, public app::View {
    Q_OBJECT

public:
    explicit QtView(QObject* parent = nullptr);
    ~QtView() override;

    // The application this view serves; set once, before it starts.
    void attach(app::Application& app);

    // The status given to quit, once the application has asked to end.
    std::optional<int> quitStatus() const { return m_quitStatus; }

    MainWindow& window() { return *m_window; }
    TrayIcon& tray() { return *m_tray; }
    GroupTableModel& groupModel() { return *m_groupModel; }
    ClashDialog* openClash() const { return m_clash; }

    // The clock the clash question's input guard is timed by; tests drive their own.
    void setClashClock(app::InputGuard::Clock clock) { m_clashClock = std::move(clock); }

    // The timer of the timed passes, as the application set it last.
    const QTimer& wakeTimer() const { return m_wakeTimer; }

    // Opens the window of the latest moves, read afresh from the journal.
    void showRecentMoves();

    // The bus the notices after sorting go to; the session bus unless set before the first
    // notice (tests give a private one).
    void setNotificationBus(const QDBusConnection& bus);
    // Opens the preview of the next sort and asks the application for a fresh one.
    void showPreviewWindow();
    PreviewWindow* previewWindow() const;
    // Opens the window of the sorted folders, or brings it up when it is open.
    void showSortedFoldersWindow();
    SortedFoldersWindow* sortedFoldersWindow() const;

    // app::View
    void post(std::function<void()> task) override;
    void showDesktopFolder(const std::optional<std::string>& path) override;
    void showInterval(const std::string& text) override;
    void groupsReset() override;
    void groupInserted(std::size_t row) override;
    void groupRemoved(std::size_t row) override;
    void setGroupFields(const std::string& extension, const std::string& folder) override;
    void showStatus(const std::string& text) override;
    void showProgress(const std::optional<app::WorkProgress>& progress) override;
    void passFinished(const app::PassReport& report) override;
    void showPutBack(const app::PutBackNews& putBack) override;
    void showTrayTip(const app::TrayTip& tip) override;
    void showPreferences(const app::Preferences& preferences) override;
    void showSortNotice(const app::SortNotice& notice) override;
    void showRecentMovesOf(const std::vector<std::uint64_t>& passes) override;
    void showUndoTarget(const app::UndoTarget& target) override;
    void undoEnded() override;
    void showPreview(const engine::Preview& preview) override;
    void showSortedFolders(const std::vector<app::SortedFolderRow>& rows) override;
    bool previewOpen() const override;
    void askClash(const app::ClashQuestion& question) override;
    void closeClash() override;
    void showError(const app::ErrorReport& error) override;
    void showNotice(const app::Notice& notice) override;
    void showTrayIcon() override;
    void sendToTray() override;
    void restoreFromTray() override;
    void setWakeTimer(std::optional<std::chrono::milliseconds> delay) override;
    void callAfter(std::chrono::milliseconds delay, std::function<void()> task) override;
    void watchHandle(std::intptr_t handle) override;
    void watchHandles(const std::vector<std::intptr_t>& handles) override;
    void quit(int status) override;

    // Brings the open question up, in front and with the keyboard (a click on the tray
    // icon while it waits); nothing when none is open.
    void showQuestion();

private:
    void connectWindow();
    // Opens Recent Moves; once its rows are read, at the newest row of `passes` (if any).
    void openRecentMoves(std::vector<std::uint64_t> passes);
    DesktopNotifier& notifier();
    // "&Open Drop Folder": the desktop's file manager at the drop folder.
    void openDropFolder();
    // The status line's text: a result (read out when new) or what a pass does now; shown
    // unless the progress of long work is.
    void setStatus(const QString& text, bool result);
    void showStatusLine();

    app::Application* m_app = nullptr;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<TrayIcon> m_tray;
    std::unique_ptr<GroupTableModel> m_groupModel;
    QPointer<ClashDialog> m_clash;
    QPointer<QMessageBox> m_errorBox;
    // Reads the journal for the open Recent Moves, then selects the rows of `passes`.
    void readRecentMoves(std::vector<std::uint64_t> passes);

    QPointer<RecentMovesWindow> m_recentMoves;
    QPointer<PreviewWindow> m_preview;
    QPointer<SortedFoldersWindow> m_sortedFolders;
    // One for each sorted folder watched.
    std::vector<std::unique_ptr<QSocketNotifier>> m_watchNotifiers;
    // The status line's text apart from the progress of long work, which it shows again
    // when that work ends; and whether it tells such progress now.
    QString m_status;
    bool m_statusIsResult = false;
    bool m_progressShown = false;
    QTimer m_wakeTimer;  // single shot: set again by the application after every wake
    std::optional<int> m_quitStatus;
    app::InputGuard::Clock m_clashClock;
    app::Preferences m_preferences;
    std::optional<QDBusConnection> m_notificationBus;
    std::unique_ptr<DesktopNotifier> m_notifier;  // made with the first notice
    // The notices shown, by burst, for their Undo and Show; the last few only.
    std::map<std::uint64_t, app::SortNotice> m_sortNotices;
};

}  // namespace sortwick::qt
