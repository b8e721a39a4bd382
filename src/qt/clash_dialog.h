#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <array>

#include "engine/pass_observer.h"

class QLabel;
class QPushButton;

namespace sortwick::qt {

// The question about a name clash: which file waits, which comes, and three answers,
// "Overwrite", "Rename" and "Move To Err". A small tool window without a taskbar entry,
// centred on the screen, shown without a nested event loop; its answer comes as `answered`.
// Closing it without a button answers Closed. Esc chooses nothing.
class ClashDialog : public QDialog {
    Q_OBJECT

public:
    // The buttons ignore clicks and keys for this long after the question is shown, so a
    // key meant for another program cannot answer it.
    static constexpr int kInputGuardMs = 500;

    explicit ClashDialog(const engine::Clash& clash, QWidget* parent = nullptr);

    QPushButton* button(engine::ClashAnswer answer) const;

    // The question's text.
    static QString questionText(const engine::Clash& clash);

signals:
    // Exactly once, when the user answers or closes the question.
    void answered(engine::ClashAnswer answer);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void onButton(engine::ClashAnswer answer);

    QLabel* m_question = nullptr;
    std::array<QPushButton*, 3> m_buttons{};
    QElapsedTimer m_shown;
    bool m_answered = false;
};

}  // namespace sortwick::qt
