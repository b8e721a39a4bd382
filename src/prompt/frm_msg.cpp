#include "prompt/frm_msg.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace sortwick::prompt {

namespace {

// Positions and sizes in logical pixels (twips / 15).
constexpr int kClientWidth = 353;
constexpr int kClientHeight = 112;
constexpr int kButtonLeft[3] = {8, 128, 248};
constexpr int kButtonTop = 72;
constexpr int kButtonWidth = 97;
constexpr int kButtonHeight = 33;

QPointer<frmMsg> g_openPrompt;

}  // namespace

frmMsg::frmMsg(const QString& question, const QString& caption0, const QString& caption1,
               const QString& caption2, QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("Sortwick"));
    setObjectName(QStringLiteral("frmMsg"));
    setAccessibleName(QStringLiteral("Sortwick"));
    // A tool window: no taskbar entry of its own.
    setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    setFixedSize(kClientWidth, kClientHeight);

    m_lblMsg = new QLabel(question, this);
    m_lblMsg->setObjectName(QStringLiteral("lblMsg"));
    m_lblMsg->setGeometry(8, 8, 329, 57);
    m_lblMsg->setWordWrap(true);
    m_lblMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lblMsg->setTextFormat(Qt::PlainText);
    m_lblMsg->setAccessibleName(question);

    const QString captions[3] = {caption0, caption1, caption2};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(captions[i], this);
        button->setObjectName(QStringLiteral("cmdMsg%1").arg(i));
        button->setAccessibleName(captions[i]);
        button->setGeometry(kButtonLeft[i], kButtonTop, kButtonWidth, kButtonHeight);
        connect(button, &QPushButton::clicked, this, [this, i] { onButton(i); });
        m_cmdMsg.at(static_cast<std::size_t>(i)) = button;
    }
    m_cmdMsg[2]->setDefault(true);
    setTabOrder(m_cmdMsg[0], m_cmdMsg[1]);
    setTabOrder(m_cmdMsg[1], m_cmdMsg[2]);
    m_cmdMsg[0]->setFocus();

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void frmMsg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmMsg::onButton(int index) {
    m_chosenIndex = index;
    accept();
}

int AskChoice(const QString& question, const QString& caption0, const QString& caption1,
              const QString& caption2, QWidget* owner) {
    frmMsg prompt(question, caption0, caption1, caption2, owner);
    g_openPrompt = &prompt;
    prompt.exec();
    g_openPrompt = nullptr;
    return prompt.Response();
}

void closeOpenPrompt() {
    if (g_openPrompt) {
        g_openPrompt->reject();
    }
}

void raiseOpenPrompt() {
    if (g_openPrompt) {
        g_openPrompt->raise();
        g_openPrompt->activateWindow();
    }
}

}  // namespace sortwick::prompt
