#include "qt_view.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QMetaObject>
#include <QTimer>
#include <QUrl>

#include "app/application.h"
#include "clash_dialog.h"
#include "desktop_notifier.h"
#include "group_table_model.h"
#include "main_window.h"
#include "notice_texts.h"
#include "preview_window.h"
#include "recent_moves_window.h"
#include "sorted_folders_window.h"
#include "tray_icon.h"

namespace sortwick::qt {

namespace {

QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

std::optional<std::size_t> rowOrNothing(int row) {
    return row < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(row));
}

}  // namespace

QtView::QtView(QObject* parent)
    : QObject(parent),
      m_window(std::make_unique<MainWindow>()),
      m_tray(std::make_unique<TrayIcon>()) {
    m_wakeTimer.setSingleShot(true);
    // A coarse timer may fire a little early, which costs one more wake to set it again.
    m_wakeTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_wakeTimer, &QTimer::timeout, this, [this] {
        if (m_app) {
            m_app->wake();
        }
    });
}

QtView::~QtView() {
    // The question and boxes are top-level windows of their own.
    delete m_clash;
    delete m_errorBox;
}

void QtView::attach(app::Application& app) {
    m_app = &app;
    m_groupModel = std::make_unique<GroupTableModel>(app.groups());
    m_window->setGroupModel(m_groupModel.get());
    connectWindow();
}

void QtView::connectWindow() {
    app::Application& app = *m_app;
    MainWindow& window = *m_window;
    connect(&window, &MainWindow::saveTriggered, this, [&app, &window] {
        app.saveGroup(window.extensionText().toStdString(), window.folderText().toStdString(),
                      window.intervalText().toStdString());
    });
    connect(&window, &MainWindow::deleteTriggered, this, [&app, &window] {
        app.deleteGroup(rowOrNothing(window.selectedRow()), window.intervalText().toStdString());
    });
    connect(&window, &MainWindow::moveTriggered, this, [&app] { app.sortNow(); });
    connect(&window, &MainWindow::trayTriggered, this, [&app] { app.sendToTray(); });
    connect(&window, &MainWindow::exitTriggered, this,
            [&app] { app.closeRequested(app::CloseReason::ProgramExit); });
    connect(&window, &MainWindow::rowDoubleClicked, this,
            [&app](int row) { app.copyGroupToFields(rowOrNothing(row)); });
    connect(&window, &MainWindow::intervalEditingFinished, this,
            [&app, &window] { app.intervalEdited(window.intervalText().toStdString()); });
    connect(&window, &MainWindow::closeRequested, this,
            [&app] { app.closeRequested(app::CloseReason::User); });
    connect(&window, &MainWindow::minimised, this, [&app] {
        // Without a notification area the window stays minimised on the taskbar.
        if (TrayIcon::trayAvailable()) {
            app.sendToTray();
        }
    });
    connect(m_tray.get(), &TrayIcon::restoreRequested, this, [&app] { app.restoreFromTray(); });
    connect(m_tray.get(), &TrayIcon::questionRequested, this, &QtView::showQuestion);
    // The question stays in front of the window the user activates. Not as the window's
    // transient: window managers minimise a transient with its window, and may hide it
    // while the program is not active.
    connect(&window, &MainWindow::activated, this, [this] {
        if (m_clash) {
            m_clash->raise();
        }
    });
    connect(m_tray.get(), &TrayIcon::undoRequested, this, [&app] { app.undoLastSort(); });
    connect(m_tray.get(), &TrayIcon::sortNowRequested, this, [&app] { app.sortNow(); });
    connect(m_tray.get(), &TrayIcon::pauseToggled, this,
            [&app](bool checked) { app.setPaused(checked); });
    connect(m_tray.get(), &TrayIcon::notifyToggled, this,
            [&app](bool checked) { app.setNotify(checked); });
    connect(m_tray.get(), &TrayIcon::openDropFolderRequested, this, &QtView::openDropFolder);
    connect(m_tray.get(), &TrayIcon::recentMovesRequested, this, &QtView::showRecentMoves);
    connect(&window, &MainWindow::recentMovesTriggered, this, &QtView::showRecentMoves);
    connect(m_tray.get(), &TrayIcon::previewRequested, this, &QtView::showPreviewWindow);
    connect(&window, &MainWindow::previewTriggered, this, &QtView::showPreviewWindow);
    connect(m_tray.get(), &TrayIcon::sortedFoldersRequested, this,
            &QtView::showSortedFoldersWindow);
    connect(&window, &MainWindow::sortedFoldersTriggered, this, &QtView::showSortedFoldersWindow);
    connect(&window, &MainWindow::extensionEdited, this, [this, &app](const QString& text) {
        // From the last preview, without a pass: how many waiting files the group would take.
        if (const std::optional<std::size_t> caught = app.waitingCaught(text.toStdString())) {
            setStatus(*caught == 1 ? tr("catches 1 waiting file")
                                   : tr("catches %1 waiting files").arg(QString::number(*caught)),
                      true);
        }
    });
    connect(&window, &MainWindow::undoTriggered, this, [&app] { app.undoLastSort(); });
    connect(&window, &MainWindow::autostartToggled, m_tray.get(), &TrayIcon::setAutostart);
    connect(m_tray.get(), &TrayIcon::autostartChecked, &window, &MainWindow::setAutostartChecked);
    m_tray->updateAutostartCheck();
    connect(m_tray.get(), &TrayIcon::exitRequested, this,
            [&app] { app.closeRequested(app::CloseReason::ProgramExit); });
    connect(m_tray.get(), &TrayIcon::autostartFailed, this, [](const QString& message) {
        auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Sortwick"), message,
                                    QMessageBox::Ok);
        box->setObjectName(QStringLiteral("autostartBox"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
    });
}

void QtView::showPreviewWindow() {
    if (!m_app) {
        return;
    }
    if (!m_preview) {
        m_preview = new PreviewWindow;
        m_preview->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_preview, &PreviewWindow::sortNowRequested, this, [this] {
            if (m_app) {
                m_app->sortNow();
            }
        });
    }
    m_preview->show();
    m_preview->raise();
    m_preview->activateWindow();
    m_app->preview();
}

PreviewWindow* QtView::previewWindow() const { return m_preview.data(); }

void QtView::showPreview(const engine::Preview& preview) {
    if (m_preview) {
        m_preview->setPreview(preview);
    }
}

void QtView::showSortedFoldersWindow() {
    if (!m_app) {
        return;
    }
    if (!m_sortedFolders) {
        m_sortedFolders = new SortedFoldersWindow;
        m_sortedFolders->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_sortedFolders, &SortedFoldersWindow::addRequested, this,
                [this](const QString& path) {
                    if (m_app) {
                        m_app->addSortedFolder(path.toStdString());
                    }
                });
        connect(m_sortedFolders, &SortedFoldersWindow::removeRequested, this,
                [this](std::size_t row) {
                    if (m_app) {
                        m_app->removeSortedFolder(row);
                    }
                });
        connect(m_sortedFolders, &SortedFoldersWindow::subFoldersToggled, this,
                [this](std::size_t row, bool sorted) {
                    if (m_app) {
                        m_app->setSortsSubFolders(row, sorted);
                    }
                });
        m_sortedFolders->setRows(m_app->sortedFolders());
    }
    m_sortedFolders->show();
    m_sortedFolders->raise();
    m_sortedFolders->activateWindow();
}

SortedFoldersWindow* QtView::sortedFoldersWindow() const { return m_sortedFolders.data(); }

void QtView::showSortedFolders(const std::vector<app::SortedFolderRow>& rows) {
    if (m_sortedFolders) {
        m_sortedFolders->setRows(rows);
    }
}

// It closes for good (deleted on close), so an open one is one that is there.
bool QtView::previewOpen() const { return !m_preview.isNull(); }

void QtView::showRecentMoves() { openRecentMoves({}); }

void QtView::showRecentMovesOf(const std::vector<std::uint64_t>& passes) {
    openRecentMoves(passes);
}

void QtView::openRecentMoves(std::vector<std::uint64_t> passes) {
    if (!m_app || !m_app->journalFolder()) {
        return;
    }
    if (!m_recentMoves) {
        m_recentMoves = new RecentMovesWindow;
        m_recentMoves->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_recentMoves, &RecentMovesWindow::undoRequested, this,
                [this](std::uint64_t pass) { m_app->undoPass(pass); });
    }
    m_recentMoves->showReading();
    m_recentMoves->show();
    m_recentMoves->raise();
    m_recentMoves->activateWindow();
    readRecentMoves(std::move(passes));
}

void QtView::readRecentMoves(std::vector<std::uint64_t> passes) {
    // Read afresh off the UI thread; the window may be closed before the rows come.
    m_app->readRecentMoves(
        [window = m_recentMoves, passes = std::move(passes)](app::RecentMoves moves) {
            if (window) {
                window->setMoves(std::move(moves));
                window->selectPasses(passes);
            }
        });
}

void QtView::undoEnded() {
    // The undo's steps are in the journal now: an open Recent Moves shows them.
    if (m_recentMoves && m_app) {
        m_recentMoves->showReading();
        readRecentMoves({});
    }
}

void QtView::post(std::function<void()> task) {
    // Queued to this object's thread; dropped with the object when the program ends.
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

void QtView::showDesktopFolder(const std::optional<std::string>& path) {
    m_window->setDesktopFolder(NoticeTexts::desktopFolder(path));
}

void QtView::showInterval(const std::string& text) { m_window->setInterval(fromUtf8(text)); }

void QtView::groupsReset() { m_groupModel->reset(); }

void QtView::groupInserted(std::size_t row) { m_groupModel->inserted(static_cast<int>(row)); }

void QtView::groupRemoved(std::size_t row) { m_groupModel->removed(static_cast<int>(row)); }

void QtView::setGroupFields(const std::string& extension, const std::string& folder) {
    m_window->setGroupFields(fromUtf8(extension), fromUtf8(folder));
}

void QtView::setStatus(const QString& text, bool result) {
    m_status = text;
    m_statusIsResult = result;
    if (!m_progressShown) {
        showStatusLine();
    }
}

void QtView::showStatusLine() {
    if (m_statusIsResult) {
        m_window->setStatus(m_status);
    } else {
        m_window->showScanning(m_status);
    }
}

void QtView::showStatus(const std::string& text) { setStatus(fromUtf8(text), false); }

void QtView::showProgress(const std::optional<app::WorkProgress>& progress) {
    m_progressShown = progress.has_value();
    if (progress) {
        // Shown as what a pass does now: a screen reader is not told it a few times a second.
        m_window->showScanning(NoticeTexts::progress(*progress));
    } else {
        showStatusLine();
    }
}

void QtView::passFinished(const app::PassReport& report) {
    setStatus(NoticeTexts::passStatus(report, m_preferences.paused), true);
    // Files come and go with every pass, and every change of the groups is followed by one.
    if (m_preview && m_app) {
        m_app->preview();
    }
}

void QtView::showPutBack(const app::PutBackNews& putBack) {
    setStatus(NoticeTexts::putBack(putBack), true);
}

void QtView::showTrayTip(const app::TrayTip& tip) {
    m_tray->setToolTip(NoticeTexts::trayTip(tip));
    m_tray->setQuestionWaits(tip.questionWaits);
}

void QtView::showPreferences(const app::Preferences& preferences) {
    const bool pauseChanged = preferences.paused != m_preferences.paused;
    m_preferences = preferences;
    m_tray->showPreferences(preferences.paused, preferences.notify);
    if (pauseChanged && preferences.paused) {
        setStatus(NoticeTexts::paused(), true);
    }
}

void QtView::setNotificationBus(const QDBusConnection& bus) { m_notificationBus = bus; }

DesktopNotifier& QtView::notifier() {
    if (!m_notifier) {
        // Made at the first notice, so a program that never notifies never opens the bus.
        m_notifier = std::make_unique<DesktopNotifier>(
            m_notificationBus.value_or(QDBusConnection::sessionBus()),
            [this](const QString& title, const QString& text) {
                return m_tray->showMessage(title, text);
            });
        connect(m_tray.get(), &TrayIcon::messageClicked, m_notifier.get(),
                &DesktopNotifier::fallbackClicked);
        const auto noticeOf = [this](std::uint64_t burst) -> const app::SortNotice* {
            const auto found = m_sortNotices.find(burst);
            return found == m_sortNotices.end() ? nullptr : &found->second;
        };
        connect(m_notifier.get(), &DesktopNotifier::undoRequested, this,
                [this, noticeOf](std::uint64_t burst) {
                    if (const app::SortNotice* notice = noticeOf(burst); notice && m_app) {
                        m_app->undoSortNotice(*notice);
                    }
                });
        // Gone from the screen: nothing can act on it any more.
        connect(m_notifier.get(), &DesktopNotifier::closed, this,
                [this](std::uint64_t burst) { m_sortNotices.erase(burst); });
        connect(m_notifier.get(), &DesktopNotifier::showRequested, this,
                [this, noticeOf](std::uint64_t burst) {
                    if (const app::SortNotice* notice = noticeOf(burst); notice && m_app) {
                        m_app->showSortNoticeMoves(*notice);
                    }
                });
    }
    return *m_notifier;
}

void QtView::showSortNotice(const app::SortNotice& notice) {
    // A notice still on screen can be acted on; older bursts' notices have long expired.
    constexpr std::size_t kNoticesKept = 8;
    m_sortNotices[notice.burst] = notice;
    while (m_sortNotices.size() > kNoticesKept) {
        m_sortNotices.erase(m_sortNotices.begin());
    }
    notifier().show(notice.burst, NoticeTexts::sortNoticeSummary(notice),
                    NoticeTexts::sortNoticeBody(notice), !notice.passes.empty());
}

void QtView::openDropFolder() {
    if (!m_app) {
        return;
    }
    const QString folder = fromUtf8(m_app->dropFolder());
    // The desktop's own file manager, through xdg-open or the portal.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder))) {
        auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Sortwick"),
                                    NoticeTexts::dropFolderNotOpened(folder), QMessageBox::Ok);
        box->setObjectName(QStringLiteral("openFolderBox"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
    }
}

void QtView::showUndoTarget(const app::UndoTarget& target) {
    m_tray->setUndoText(NoticeTexts::undoAction(target));
}

void QtView::setWakeTimer(std::optional<std::chrono::milliseconds> delay) {
    if (delay) {
        m_wakeTimer.start(*delay);
    } else {
        m_wakeTimer.stop();
    }
}

void QtView::callAfter(std::chrono::milliseconds delay, std::function<void()> task) {
    QTimer::singleShot(delay, this, std::move(task));
}

void QtView::watchHandle(std::intptr_t handle) {
    watchHandles(handle < 0 ? std::vector<std::intptr_t>{} : std::vector<std::intptr_t>{handle});
}

void QtView::watchHandles(const std::vector<std::intptr_t>& handles) {
    m_watchNotifiers.clear();
    for (const std::intptr_t handle : handles) {
        auto notifier =
            std::make_unique<QSocketNotifier>(static_cast<qintptr>(handle), QSocketNotifier::Read);
        connect(notifier.get(), &QSocketNotifier::activated, this, [this] {
            if (m_app) {
                m_app->watcherReady();
            }
        });
        m_watchNotifiers.push_back(std::move(notifier));
    }
}

void QtView::askClash(const app::ClashQuestion& question) {
    closeClash();
    // Without a parent, so the question shows while the window is hidden; a tool window
    // has no taskbar entry of its own.
    auto* dialog = new ClashDialog(question, m_clashClock);
    m_clash = dialog;
    connect(dialog, &ClashDialog::answered, this,
            [this](engine::ClashAnswer answer, bool forEveryClash) {
                // Answered, the question is done with, though it is deleted a moment later.
                m_clash = nullptr;
                m_app->answerClash(answer, forEveryClash);
            });
    // While the user works in another program, the question must not take its keys: it
    // asks for attention instead, and the tray icon shows that it waits.
    const bool ourProgramActive = QApplication::activeWindow() != nullptr;
    dialog->setAttribute(Qt::WA_ShowWithoutActivating, !ourProgramActive);
    dialog->show();
    dialog->raise();
    if (ourProgramActive) {
        // A window manager need not focus a new utility window by itself.
        dialog->activateWindow();
    } else {
        QApplication::alert(dialog);
    }
}

void QtView::showQuestion() {
    if (!m_clash) {
        return;
    }
    m_clash->setAttribute(Qt::WA_ShowWithoutActivating, false);
    m_clash->show();
    m_clash->raise();
    m_clash->activateWindow();
}

void QtView::closeClash() {
    if (m_clash) {
        // Taken away by the program: no answer goes back.
        disconnect(m_clash, nullptr, this, nullptr);
        m_clash->close();
    }
}

void QtView::showError(const app::ErrorReport& error) {
    auto* box = new QMessageBox(QMessageBox::Warning, NoticeTexts::errorCaption(),
                                NoticeTexts::error(error), QMessageBox::Ok);
    box->setObjectName(QStringLiteral("errorBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this, [this, error] {
        if (m_app) {
            m_app->errorClosed(error);
        }
    });
    m_errorBox = box;
    box->show();
}

void QtView::showNotice(const app::Notice& notice) {
    auto* box = new QMessageBox(
        NoticeTexts::isGoodNews(notice) ? QMessageBox::Information : QMessageBox::Warning,
        QStringLiteral("Sortwick"), NoticeTexts::notice(notice), QMessageBox::Ok);
    box->setObjectName(QStringLiteral("messageBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this, [this] {
        if (m_app) {
            m_app->messageClosed();
        }
    });
    box->show();
}

void QtView::showTrayIcon() { (void)m_tray->show(*m_window); }

void QtView::sendToTray() { m_tray->hideIntoTray(*m_window); }

void QtView::restoreFromTray() {
    // The entry can change behind the program's back while the window is hidden.
    m_tray->updateAutostartCheck();
    m_tray->restore(*m_window);
    // An open question stays in front of the window, and has the keyboard.
    showQuestion();
}

void QtView::quit(int status) {
    m_quitStatus = status;
    delete m_recentMoves;
    delete m_preview;
    delete m_sortedFolders;
    m_watchNotifiers.clear();
    m_wakeTimer.stop();
    m_tray->remove();
    delete m_clash;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget)) {
            disconnect(box, nullptr, this, nullptr);
            box->close();
        }
    }
    m_window->allowClose();
    m_window->close();
    QCoreApplication::exit(status);
}

}  // namespace sortwick::qt
