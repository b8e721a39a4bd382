#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <queue>

class QWidget;

namespace sortwick::test {

// Answers the modal windows that open while it lives, one scripted answer per window in
// order, and records each window's text. An answer gets the modal widget and closes it
// (clicks a button, closes the window, ...). A window that opens with no answer left is
// closed, so a faulty test fails instead of hanging.
class ModalAnswers : public QObject {
    Q_OBJECT

public:
    using Answer = std::function<void(QWidget& modal)>;

    ModalAnswers();
    ~ModalAnswers() override;

    ModalAnswers& then(Answer answer);

    // Clicks button `index` of a prompt.
    static Answer clickPrompt(int index);
    // Closes the window without any button.
    static Answer closeWindow();
    // Presses OK on a message box.
    static Answer pressOk();

    // The texts of the windows seen: a prompt's question, a box's title + ": " + text.
    const QStringList& seen() const { return m_seen; }
    int unanswered() const { return m_unanswered; }

private:
    void poll();

    QTimer m_poll;
    std::queue<Answer> m_answers;
    QStringList m_seen;
    int m_unanswered = 0;
};

}  // namespace sortwick::test
