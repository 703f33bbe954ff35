#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QWidget>

namespace Orlicat {

// `text` broken into lines of at most `width` pixels in `font`, at most
// `maxLines` of them; the last line ends in an ellipsis when text is left over.
QStringList clampedLines(const QString &text, const QFont &font, qreal width, int maxLines);

// Plain text wrapped to its width over at most a few lines, the last one
// cut with an ellipsis.
class ClampedText final : public QWidget
{
    Q_OBJECT

public:
    explicit ClampedText(int maxLines, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    void setColor(const QColor &color);
    // The lines shown at the widget's current width.
    QStringList lines() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_text;
    QColor m_color;
    int m_maxLines;
};

} // namespace Orlicat
