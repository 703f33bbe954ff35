#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace Orlicat {

// How a one-line text is fitted into a width: at full size when it fits, else
// shrunk to 0.85 of its size, then to 0.7, and cut with an ellipsis at 0.7
// when even that is too wide.
struct FittedText
{
    qreal scale = 1;
    QString text;

    bool operator==(const FittedText &) const = default;

    static constexpr qreal steps[] = {1.0, 0.85, 0.7};
    static FittedText fit(const QString &text, const QFont &font, qreal width);
    // `font` at `scale` of its size (whole pixels, never below 1).
    static QFont scaled(const QFont &font, qreal scale);
};

// One line of plain text that shrinks before it cuts (FittedText). Its height
// stays that of the full-size font and the shrunk text keeps the full-size
// baseline, so neighbours stay aligned.
class FitLabel final : public QWidget
{
    Q_OBJECT

public:
    explicit FitLabel(const QString &text = {}, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    // Invalid: the palette's text colour.
    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    void setAlignment(Qt::Alignment alignment);

    // What is drawn at the current width.
    FittedText fitted() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_text;
    QColor m_color;
    Qt::Alignment m_alignment = Qt::AlignLeading;
};

} // namespace Orlicat
