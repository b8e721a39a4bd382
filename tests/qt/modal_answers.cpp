#include "modal_answers.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "prompt/frm_msg.h"

namespace sortwick::test {

ModalAnswers::ModalAnswers() {
    // Polls rather than sleeps: the answer comes from inside the modal window's own loop.
    m_poll.setInterval(1);
    connect(&m_poll, &QTimer::timeout, this, &ModalAnswers::poll);
    m_poll.start();
}

ModalAnswers::~ModalAnswers() = default;

ModalAnswers& ModalAnswers::then(Answer answer) {
    m_answers.push(std::move(answer));
    return *this;
}

ModalAnswers::Answer ModalAnswers::clickPrompt(int index) {
    return [index](QWidget& modal) {
        if (auto* prompt = qobject_cast<prompt::frmMsg*>(&modal)) {
            prompt->button(index)->click();
        } else {
            modal.close();
        }
    };
}

ModalAnswers::Answer ModalAnswers::closeWindow() {
    return [](QWidget& modal) { modal.close(); };
}

ModalAnswers::Answer ModalAnswers::pressOk() {
    return [](QWidget& modal) {
        if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
            box->button(QMessageBox::Ok)->click();
        } else {
            modal.close();
        }
    };
}

void ModalAnswers::poll() {
    QWidget* modal = QApplication::activeModalWidget();
    // A mark on the window itself: a new prompt can take the address of the last one.
    const char* const kAnswered = "sortwickAnswered";
    if (!modal || !modal->isVisible() || modal->property(kAnswered).toBool()) {
        return;
    }
    modal->setProperty(kAnswered, true);
    QPointer<QWidget> guard(modal);
    if (auto* prompt = qobject_cast<prompt::frmMsg*>(modal)) {
        m_seen.append(prompt->findChild<QLabel*>(QStringLiteral("lblMsg"))->text());
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        m_seen.append(box->windowTitle() + QStringLiteral(": ") + box->text());
    } else {
        m_seen.append(modal->windowTitle());
    }
    if (m_answers.empty()) {
        ++m_unanswered;
        modal->close();
        return;
    }
    Answer answer = std::move(m_answers.front());
    m_answers.pop();
    answer(*modal);
    if (guard && guard->isVisible()) {
        // The answer did not close it (Esc ignored, say): let a later answer try.
        guard->setProperty(kAnswered, false);
    }
}

}  // namespace sortwick::test
