#pragma once

#include <QLabel>

namespace sortwick::qt {

// A one-line label for paths: a text too long for its width loses its middle ("…"), and the
// whole text is its tooltip. It takes the width its layout gives it, whatever the text.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // The whole text; text() is what is shown.
    void setFullText(const QString& text);
    const QString& fullText() const { return m_fullText; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateShownText();

    QString m_fullText;
};

}  // namespace sortwick::qt
