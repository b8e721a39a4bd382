/*
 * Measures and paints the label's plain text with one shared routine, layOut, so that the height
 * reported to Qt and the lines painted come from the same breaks. heightForWidth takes the margins
 * off the width it is given and adds them to the height the lines take; paintEvent lays the text
 * out again and draws it. No layout is kept between calls, so a change of text, font or alignment
 * leaves nothing stale.
 */
#include "wrapping_label.h"

#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

namespace sortwick::qt {

namespace {

// Lays `text` out in lines of `width` pixels; returns the height the lines take.
qreal layOut(QTextLayout& layout, const QString& text, const QFont& font, qreal width,
             Qt::Alignment alignment) {
    QString lines = text;
    // The layout breaks lines only at the line separator.
    lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setText(lines);
    layout.setFont(font);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides how much text the line takes, so it has to be set before the height is
        // read and the next line is created.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

}  // namespace

WrappingLabel::WrappingLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int WrappingLabel::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    QTextLayout layout;
    const qreal height =
        layOut(layout, text(), font(), width - margins.left() - margins.right(), alignment());
    // Rounded up, so that a part of a pixel does not cut the last line: 47.2 becomes 48.
    return qCeil(height) + margins.top() + margins.bottom();
}

QSize WrappingLabel::sizeHint() const {
    // As wide as the layout makes it; a line of average characters to start from.
    const int width = 40 * fontMetrics().averageCharWidth();
    return {width, heightForWidth(width)};
}

QSize WrappingLabel::minimumSizeHint() const {
    return {4 * fontMetrics().averageCharWidth(), fontMetrics().height()};
}

void WrappingLabel::paintEvent(QPaintEvent*) {
    // Leaves out the same margins that heightForWidth subtracts, so both wrap at the same width.
    const QRect area = contentsRect();
    QTextLayout layout;
    layOut(layout, text(), font(), area.width(), alignment());
    QPainter painter(this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    layout.draw(&painter, area.topLeft());
}

}  // namespace sortwick::qt
