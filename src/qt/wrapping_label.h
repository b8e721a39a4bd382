#pragma once

#include <QLabel>

namespace sortwick::qt {

// A label of plain text that wraps at blanks and, where a word is longer than its width (a
// long file name, a path), anywhere inside the word, so that all of it shows. Its height
// follows its width; its width comes from the layout, never from a long word.
class WrappingLabel : public QLabel {
    Q_OBJECT

public:
    explicit WrappingLabel(const QString& text, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace sortwick::qt
