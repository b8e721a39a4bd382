#include "clash_dialog.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace sortwick::qt {

namespace {

constexpr engine::ClashAnswer kAnswers[3] = {
    engine::ClashAnswer::Overwrite, engine::ClashAnswer::Rename, engine::ClashAnswer::MoveToErr};
constexpr const char* kCaptions[3] = {
    QT_TRANSLATE_NOOP("sortwick::qt::ClashDialog", "&Overwrite"),
    QT_TRANSLATE_NOOP("sortwick::qt::ClashDialog", "&Rename"),
    QT_TRANSLATE_NOOP("sortwick::qt::ClashDialog", "Move To &Err")};
constexpr const char* kNames[3] = {"overwriteButton", "renameButton", "moveToErrButton"};

// At 96 dpi: wide enough for a path of some depth, the buttons in the proportions of the
// original question (97 by 33 pixels).
constexpr int kWidth = 480;
constexpr int kButtonWidth = 97;
constexpr int kButtonHeight = 33;

QString factsLine(const QString& role, const engine::FileFacts& facts) {
    QString line = role + QStringLiteral(": ") + QString::fromStdString(facts.path);
    QStringList details;
    if (facts.size) {
        details << QLocale().formattedDataSize(static_cast<qint64>(*facts.size));
    }
    if (facts.modified) {
        details << ClashDialog::tr("modified %1")
                       .arg(QLocale().toString(QDateTime::fromSecsSinceEpoch(*facts.modified),
                                               QLocale::ShortFormat));
    }
    if (!details.isEmpty()) {
        line += QStringLiteral(" (") + details.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return line;
}

}  // namespace

QString ClashDialog::questionText(const engine::Clash& clash) {
    QString text =
        tr("%1 already exists, do you want to?").arg(QString::fromStdString(clash.waiting.path)) +
        QStringLiteral("\n\n") + factsLine(tr("Incoming"), clash.incoming) + QLatin1Char('\n') +
        factsLine(tr("Waiting"), clash.waiting);
    if (clash.laterClashes == 1) {
        text += QStringLiteral("\n\n") + tr("1 more file of this pass clashes");
    } else if (clash.laterClashes > 1) {
        text +=
            QStringLiteral("\n\n") + tr("%1 more files of this pass clash").arg(clash.laterClashes);
    }
    return text;
}

ClashDialog::ClashDialog(const engine::Clash& clash, app::InputGuard::Clock clock, QWidget* parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_guard(std::move(clock)) {
    setObjectName(QStringLiteral("clashDialog"));
    setWindowTitle(QStringLiteral("Sortwick"));
    setAccessibleName(QStringLiteral("Sortwick"));
    setWindowRole(QStringLiteral("clash"));
    setAttribute(Qt::WA_DeleteOnClose);

    m_question = new QLabel(questionText(clash), this);
    m_question->setObjectName(QStringLiteral("questionLabel"));
    m_question->setWordWrap(true);
    m_question->setTextFormat(Qt::PlainText);
    m_question->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_question->setAccessibleName(m_question->text());

    auto* buttons = new QHBoxLayout;
    for (std::size_t i = 0; i < 3; ++i) {
        auto* button = new QPushButton(tr(kCaptions[i]), this);
        button->setObjectName(QString::fromLatin1(kNames[i]));
        button->setMinimumSize(kButtonWidth, kButtonHeight);
        button->setAutoDefault(false);
        const engine::ClashAnswer answer = kAnswers[i];
        connect(button, &QPushButton::clicked, this, [this, answer] { onButton(answer); });
        button->installEventFilter(this);
        buttons->addWidget(button);
        m_buttons.at(i) = button;
    }
    m_forEveryClash = new QCheckBox(tr("&Do this for every clash in this pass"), this);
    m_forEveryClash->setObjectName(QStringLiteral("forEveryClashBox"));
    m_forEveryClash->installEventFilter(this);
    m_buttons[2]->setDefault(true);
    setTabOrder(m_buttons[0], m_buttons[1]);
    setTabOrder(m_buttons[1], m_buttons[2]);
    setTabOrder(m_buttons[2], m_forEveryClash);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_question, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_forEveryClash);
    setFixedWidth(kWidth);
    setFixedHeight(sizeHint().height());
    m_buttons[0]->setFocus();
}

QPushButton* ClashDialog::button(engine::ClashAnswer answer) const {
    for (std::size_t i = 0; i < 3; ++i) {
        if (kAnswers[i] == answer) {
            return m_buttons.at(i);
        }
    }
    return nullptr;
}

void ClashDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_guard.shown();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void ClashDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool ClashDialog::guarded() const { return m_guard.holds(); }

bool ClashDialog::eventFilter(QObject* watched, QEvent* event) {
    bool activates = false;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Shortcut:
            activates = true;
            break;
        case QEvent::KeyPress: {
            // Tab and the arrows only move the focus.
            const int key = static_cast<QKeyEvent*>(event)->key();
            activates = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter ||
                        key == Qt::Key_Select;
            break;
        }
        default:
            break;
    }
    if (activates && guarded()) {
        return true;  // too soon to be meant for this question
    }
    return QDialog::eventFilter(watched, event);
}

void ClashDialog::onButton(engine::ClashAnswer answer) {
    if (guarded()) {
        return;  // too soon to be an answer to this question
    }
    m_answered = true;
    emit answered(answer, m_forEveryClash->isChecked());
    accept();
}

void ClashDialog::done(int result) {
    // The close box, the window menu and Alt+F4 end here without an answer.
    if (!m_answered) {
        m_answered = true;
        emit answered(engine::ClashAnswer::Closed, false);
    }
    QDialog::done(result);
}

}  // namespace sortwick::qt
