#pragma once

#include <QDialog>
#include <QString>
#include <array>

class QLabel;
class QPushButton;

namespace sortwick::prompt {

// The answer of a prompt closed without any button (close box, window menu, Alt+F4).
inline constexpr int kNoButton = -1;

// The three-choice prompt: a fixed-size modal tool window with a question and three
// buttons. Each question gets its own instance.
class frmMsg : public QDialog {
    Q_OBJECT

public:
    // With an `owner`, only that window is blocked while the prompt is open, so the tray
    // icon and its menu still answer; without one, every other window is.
    frmMsg(const QString& question, const QString& caption0, const QString& caption1,
           const QString& caption2, QWidget* owner = nullptr);

    // The index of the button pressed (0, 1 or 2), or kNoButton while none was.
    int Response() const { return m_chosenIndex; }

    QPushButton* button(int index) const { return m_cmdMsg.at(static_cast<std::size_t>(index)); }

protected:
    // Esc chooses nothing and leaves the prompt open.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onButton(int index);

    QLabel* m_lblMsg = nullptr;
    std::array<QPushButton*, 3> m_cmdMsg{};
    int m_chosenIndex = kNoButton;
};

// Shows the question modally with the three captions on the buttons 0, 1 and 2 and
// returns the index of the button pressed, or kNoButton when the prompt was closed
// without one or dismissed by closeOpenPrompt(). `owner` as for frmMsg.
int AskChoice(const QString& question, const QString& caption0, const QString& caption1,
              const QString& caption2, QWidget* owner = nullptr);

// Brings the open prompt, if any, to the front.
void raiseOpenPrompt();

// Closes the prompt that AskChoice is showing, if any; its answer is then kNoButton.
void closeOpenPrompt();

}  // namespace sortwick::prompt
