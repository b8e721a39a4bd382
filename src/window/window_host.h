#pragma once

#include <QElapsedTimer>

#include "common/groups.h"
#include "engine/host.h"

class QLabel;
class QTimer;
class QWidget;

namespace sortwick::window {

// What the sorting engine needs of the main window: the status line, the timer, the
// prompt, the error box and the group list that the window keeps in step with lvGroups.
class WindowHost : public engine::Host {
public:
    // The prompt blocks `window` alone, so the tray stays usable during a question.
    WindowHost(QWidget& window, QLabel& lblInfo, QTimer& tmrRun, const common::GroupList& groups);

    // Handles pending events, at most about every 10 ms; a cheap clock check otherwise.
    void yield() override;
    void setInfo(const std::string& text) override;
    // AskChoice; a prompt closed without a button gives Choice::Closed.
    engine::Choice askChoice(const std::string& question, const std::string& caption0,
                             const std::string& caption1, const std::string& caption2) override;
    void showError(int number, const std::string& description) override;
    void stopTimer() override;
    void startTimer() override;
    const common::GroupList& groups() const override { return m_groups; }

private:
    QWidget& m_window;
    QLabel& m_lblInfo;
    QTimer& m_tmrRun;
    const common::GroupList& m_groups;
    QElapsedTimer m_sinceYield;
};

// Shows the modal "Unexpected error" box: "Error " + number + " : " + description.
void showUnexpectedError(int number, const QString& description);

}  // namespace sortwick::window
