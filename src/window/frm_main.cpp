#include "window/frm_main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTreeWidget>
#include <cmath>
#include <limits>

#include "common/folder_levels.h"
#include "common/leading_number.h"
#include "prompt/frm_msg.h"
#include "settings/settings_file.h"

namespace sortwick::window {

namespace {

// Positions are 16-bit signed numbers: the list holds at most this many groups.
constexpr std::size_t kMaxGroups = 32767;

QString problemText(settings::ValueProblem problem) {
    switch (problem) {
        case settings::ValueProblem::Comma:
            return QStringLiteral("holds a comma (\",\"), which would split its record in %1");
        case settings::ValueProblem::LineBreak:
            return QStringLiteral("holds a line break, which would end its record in %1");
        case settings::ValueProblem::LeadingQuote:
            return QStringLiteral(
                "begins with a double quote (\"), which %1 would read as "
                "a quoted value");
        case settings::ValueProblem::ReservedName:
            return QStringLiteral("is \"Timer\", the name of the interval record in %1");
        case settings::ValueProblem::None:
            break;
    }
    return {};
}

// Closes the message boxes that are open, each inside a nested event loop that holds up
// its caller; they only ever offer OK, so nothing is decided by closing them.
void closeOpenBoxes() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
            box->reject();
        }
    }
}

void showRefusal(const QString& text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Sortwick"), text, QMessageBox::Ok);
    box.setAccessibleName(QStringLiteral("Sortwick"));
    box.exec();
}

}  // namespace

frmMain::frmMain(platform::FileSystem& fs, QString settingsFolder)
    : m_fs(fs), m_settingsFolder(std::move(settingsFolder)) {
    buildControls();
    m_host = std::make_unique<WindowHost>(*this, *m_lblInfo, m_tmrRun, m_groups);
    m_engine = std::make_unique<engine::Engine>(m_fs, *m_host);
    connectControls();
    m_tmrRun.setObjectName(QStringLiteral("tmrRun"));
    m_tmrRun.setInterval(1000);
    m_tmrRun.start();
}

frmMain::~frmMain() {
    // Hiding a focused field while the window goes away ends its editing; its validation
    // must not run on a half-destroyed window.
    disconnect(m_txtRecheck, nullptr, this, nullptr);
}

void frmMain::connectControls() {
    connect(&m_tmrRun, &QTimer::timeout, this, &frmMain::onTick);
    connect(m_lvGroups, &QAbstractItemView::doubleClicked, this, &frmMain::onGroupsDoubleClicked);
    connect(m_txtRecheck, &QLineEdit::editingFinished, this, &frmMain::ValidateRecheck);
    connect(&m_tray, &shell::TrayIcon::restoreRequested, this, [this] {
        m_tray.RestoreFromTray(*this);
        // An open question stays in front of the window it blocks.
        prompt::raiseOpenPrompt();
    });
    connect(&m_tray, &shell::TrayIcon::exitRequested, this, &frmMain::exitProgram);
}

frmMain::LoadResult frmMain::Load(const QString& desktopFolder) {
    bindToolbarPictures();
    m_lblUserDesk->setText(desktopFolder);

    const QString nativeDesktop = desktopFolder == QString::fromUtf8(engine::kNotDetermined)
                                      ? desktopFolder
                                      : QDir::toNativeSeparators(desktopFolder);
    const engine::DropFolderState state = m_engine->SetDropFolder(nativeDesktop.toStdString());
    if (state == engine::DropFolderState::NoDesktop) {
        m_tmrRun.stop();
        return LoadResult::NoDesktop;
    }
    if (state == engine::DropFolderState::CannotCreate) {
        showRefusal(QStringLiteral("The drop folder %1 could not be created: %2\n\nSortwick "
                                   "goes on running and sorts once the folder can be made.")
                        .arg(QString::fromStdString(m_engine->DropFolder()),
                             QString::fromStdString(m_engine->dropFolderError())));
        if (m_ended) {
            return LoadResult::Running;
        }
    }

    const platform::Status loaded =
        settings::LoadSettings(m_fs, m_settingsFolder.toStdString(), m_groups, m_RecheckSeconds);
    showGroups();
    if (!loaded.ok()) {
        // Saving over a file that could not be read would cost the user its groups.
        m_settingsReadable = false;
        showUnexpectedError(loaded.code, QString::fromStdString(loaded.message));
    }
    m_txtRecheck->setText(QString::number(m_RecheckSeconds));

    QCoreApplication::processEvents();
    SortFiles(false);
    if (m_ended) {
        return LoadResult::Running;
    }
    if (!m_tmrRun.isActive()) {
        m_tmrRun.start();
    }
    m_tray.SendToTray(*this);
    return LoadResult::Running;
}

void frmMain::SortFiles(bool RecheckMisc) {
    if (m_ended) {
        return;
    }
    m_engine->SortFiles(RecheckMisc);
    // Only the outermost call ends the program: a call made from a yield was just queued,
    // and the pass around it still uses this window.
    if (m_exitPending && !m_engine->passRunning()) {
        finishExit();
    }
}

void frmMain::onTick() {
    if (m_SecondsElapsed < std::numeric_limits<std::int32_t>::max()) {
        ++m_SecondsElapsed;
    }
    if (m_SecondsElapsed > m_RecheckSeconds) {
        SortFiles(false);
        m_SecondsElapsed = 0;
    }
}

void frmMain::onToolbarButton(const QString& key) {
    if (key == QLatin1String("Save")) {
        if (AddGroup()) {
            SortFiles(true);
        }
    } else if (key == QLatin1String("Delete")) {
        DeleteGroup();
    } else if (key == QLatin1String("Move")) {
        SortFiles(false);
    } else if (key == QLatin1String("Tray")) {
        m_tray.SendToTray(*this);
    } else if (key == QLatin1String("Exit")) {
        exitProgram();
    }
}

QString frmMain::refusalOf(const QString& extension, const QString& folder) const {
    const QString file = QString::fromLatin1(settings::kFileName);
    const std::string ext = extension.toStdString();
    const std::string fold = folder.toStdString();
    if (const auto problem = settings::checkValue(ext, true);
        problem != settings::ValueProblem::None) {
        return QStringLiteral("The File Extension cannot be saved: it ") +
               problemText(problem).arg(file) + QStringLiteral(".");
    }
    if (const auto problem = settings::checkValue(fold, false);
        problem != settings::ValueProblem::None) {
        return QStringLiteral("The Folder Name cannot be saved: it ") +
               problemText(problem).arg(file) + QStringLiteral(".");
    }
    if (!common::normalisedFolder(fold, '/')) {
        return QStringLiteral(
                   "The Folder Name \"%1\" does not name a folder inside the drop "
                   "folder: it must not be empty, start with \"/\" or \"\\\" or a "
                   "drive, or hold a \".\" or \"..\" level.")
            .arg(folder);
    }
    return {};
}

bool frmMain::AddGroup() {
    const QString extension = m_txtExt->text();
    const QString folder = m_txtFold->text();
    if (!extension.isEmpty() && !folder.isEmpty()) {
        if (const QString refusal = refusalOf(extension, folder); !refusal.isEmpty()) {
            showRefusal(refusal + QStringLiteral("\n\nNothing was added; correct the field "
                                                 "and click Save again."));
            return false;
        }
        if (m_groups.size() >= kMaxGroups) {
            showRefusal(
                QStringLiteral("The group list is full (32767 groups); delete a group "
                               "before adding another."));
            return false;
        }
        m_groups.insert(m_groups.begin(), {extension.toStdString(), folder.toStdString()});
        m_lvGroups->insertTopLevelItem(0, new QTreeWidgetItem({extension, folder}));
        m_txtExt->clear();
        m_txtFold->clear();
    }
    SaveSettings();
    return true;
}

void frmMain::DeleteGroup() {
    const int row = selectedRow();
    if (row >= 0 && static_cast<std::size_t>(row) < m_groups.size()) {
        m_groups.erase(m_groups.begin() + row);
        delete m_lvGroups->takeTopLevelItem(row);
    }
    SaveSettings();
}

void frmMain::SaveSettings() {
    // The toolbar takes no focus, so the field may still hold text it never validated,
    // which could split its record.
    ValidateRecheck();
    if (!m_settingsReadable) {
        showRefusal(QStringLiteral("%1 could not be read when Sortwick started, so it is not "
                                   "overwritten: that would lose the groups it holds. Fix the "
                                   "file in %2 and start Sortwick again.")
                        .arg(QString::fromLatin1(settings::kFileName), m_settingsFolder));
    } else {
        const platform::Status saved = settings::SaveSettings(
            m_fs, m_settingsFolder.toStdString(), m_groups, m_txtRecheck->text().toStdString());
        if (!saved.ok()) {
            showUnexpectedError(saved.code, QString::fromStdString(saved.message));
        }
    }
    SortFiles(true);
}

void frmMain::onGroupsDoubleClicked() {
    const int row = selectedRow();
    if (row < 0 || static_cast<std::size_t>(row) >= m_groups.size()) {
        return;
    }
    const common::Group& group = m_groups[static_cast<std::size_t>(row)];
    m_txtExt->setText(QString::fromStdString(group.extension));
    m_txtFold->setText(QString::fromStdString(group.folder));
}

void frmMain::ValidateRecheck() {
    double number = common::leadingNumber(m_txtRecheck->text().toStdString());
    // A number too large to hold is written as the largest one, so the field still shows
    // a number and not "inf", which would read back as no number at all.
    if (std::isinf(number)) {
        number = std::copysign(std::numeric_limits<double>::max(), number);
    }
    const QString text =
        number == 0 ? QStringLiteral("30") : QString::fromStdString(common::formatNumber(number));
    if (m_txtRecheck->text() != text) {
        m_txtRecheck->setText(text);
    }
}

void frmMain::exitProgram() {
    if (m_exitPending || m_ended) {
        return;
    }
    m_exitPending = true;
    // An open box would hold the program until OK, in a pass and before the event loop
    // runs alike, where no quit of the application closes it.
    closeOpenBoxes();
    if (m_engine->passRunning()) {
        // The pass ends at its next yield; an open question is answered "closed", so the
        // file it is about stays where it is.
        m_engine->requestStop();
        prompt::closeOpenPrompt();
        return;
    }
    finishExit();
}

void frmMain::finishExit() {
    if (m_ended) {
        return;
    }
    m_ended = true;
    m_engine->requestStop();
    m_tmrRun.stop();
    m_tray.RemoveTrayIcon();
    close();
    emit ended();
}

void frmMain::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized() && !m_ended &&
        shell::TrayIcon::trayAvailable()) {
        // Hidden once the state change is over, not from inside it.
        QTimer::singleShot(0, this, [this] {
            if (isMinimized() && !m_ended) {
                m_tray.SendToTray(*this);
            }
        });
    }
}

void frmMain::closeEvent(QCloseEvent* event) {
    if (m_ended) {
        event->accept();
        return;
    }
    event->ignore();
    m_tray.SendToTray(*this);
}

}  // namespace sortwick::window
