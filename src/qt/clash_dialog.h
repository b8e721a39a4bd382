#pragma once

#include <QDialog>
#include <array>

#include "app/clash_question.h"
#include "app/input_guard.h"
#include "engine/pass_observer.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace sortwick::qt {

// The question about a name clash (app::ClashQuestion): which file waits, which comes, and
// its answers, "Overwrite", "Rename" and "Move To Err", with a box to give the answer for every
// clash of the pass. A small tool window without a taskbar entry, centred on the screen, shown
// without a nested event loop; its answer comes as `answered`. Closing it without a button answers
// Closed. Esc chooses nothing.
class ClashDialog : public QDialog {
    Q_OBJECT

public:
    // The buttons ignore clicks and keys for app::InputGuard::kDuration after the question is
    // shown, timed by `clock` (the steady clock when empty), so a key meant for another
    // program cannot answer it.
    explicit ClashDialog(const app::ClashQuestion& question, app::InputGuard::Clock clock = {},
                         QWidget* parent = nullptr);

    QPushButton* button(engine::ClashAnswer answer) const;
    QCheckBox* forEveryClashBox() const { return m_forEveryClash; }

    // The question's sentence (which file waits, and how many more clash); the files'
    // names, folders, sizes and times have labels of their own.
    static QString questionText(const app::ClashQuestion& question);

signals:
    // Exactly once, when the user answers or closes the question; `forEveryClash` when the
    // box was checked (never for Closed).
    void answered(engine::ClashAnswer answer, bool forEveryClash);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;
    // Swallows presses, keys and access keys meant for the buttons and the box while the
    // guard lasts, so that neither a click nor a key begun too soon can answer.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Gives the question its width and the height its texts need, within the screen.
    void fitToScreen();
    void onButton(engine::ClashAnswer answer);
    bool guarded() const;

    QLabel* m_question = nullptr;
    std::array<QPushButton*, 3> m_buttons{};
    std::array<engine::ClashAnswer, 3> m_answers{};  // of the buttons
    QCheckBox* m_forEveryClash = nullptr;
    app::InputGuard m_guard;
    bool m_answered = false;
};

}  // namespace sortwick::qt
