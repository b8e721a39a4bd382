#include "elided_label.h"

#include <QFontMetrics>

namespace sortwick::qt {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    // The width comes from the layout, never from the text: a long path is cut to fit
    // instead of widening the window.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void ElidedLabel::setFullText(const QString& text) {
    if (text == m_fullText && !text.isEmpty()) {
        return;
    }
    m_fullText = text;
    setToolTip(text);
    updateShownText();
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    updateShownText();
}

void ElidedLabel::updateShownText() {
    setText(fontMetrics().elidedText(m_fullText, Qt::ElideMiddle, contentsRect().width()));
}

}  // namespace sortwick::qt
