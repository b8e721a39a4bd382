#include "window/window_host.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "prompt/frm_msg.h"

namespace sortwick::window {

namespace {

// Often enough that the window never feels stuck, seldom enough to cost nothing.
constexpr qint64 kYieldEveryMs = 10;

}  // namespace

WindowHost::WindowHost(QWidget& window, QLabel& lblInfo, QTimer& tmrRun,
                       const common::GroupList& groups)
    : m_window(window), m_lblInfo(lblInfo), m_tmrRun(tmrRun), m_groups(groups) {}

void WindowHost::yield() {
    if (m_sinceYield.isValid() && m_sinceYield.elapsed() < kYieldEveryMs) {
        return;
    }
    QCoreApplication::processEvents();
    m_sinceYield.start();
}

void WindowHost::setInfo(const std::string& text) {
    m_lblInfo.setText(QString::fromStdString(text));
}

engine::Choice WindowHost::askChoice(const std::string& question, const std::string& caption0,
                                     const std::string& caption1, const std::string& caption2) {
    const int answer = prompt::AskChoice(
        QString::fromStdString(question), QString::fromStdString(caption0),
        QString::fromStdString(caption1), QString::fromStdString(caption2), &m_window);
    // The clock restarts so the pass does not yield again at once after a long question.
    m_sinceYield.start();
    switch (answer) {
        case 0:
            return engine::Choice::Overwrite;
        case 1:
            return engine::Choice::Rename;
        case 2:
            return engine::Choice::MoveToErr;
        default:
            return engine::Choice::Closed;
    }
}

void WindowHost::showError(int number, const std::string& description) {
    showUnexpectedError(number, QString::fromStdString(description));
    m_sinceYield.start();
}

void WindowHost::stopTimer() { m_tmrRun.stop(); }

void WindowHost::startTimer() { m_tmrRun.start(); }

void showUnexpectedError(int number, const QString& description) {
    QMessageBox box(
        QMessageBox::Warning, QStringLiteral("Unexpected error"),
        QStringLiteral("Error ") + QString::number(number) + QStringLiteral(" : ") + description,
        QMessageBox::Ok);
    box.setAccessibleName(QStringLiteral("Unexpected error"));
    box.exec();
}

}  // namespace sortwick::window
