#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QStringList>
#include <QWidget>

namespace Orlicat {

// `text` broken into lines of at most `width` pixels in `font`, at most
// `maxLines` of them (0: no limit); the last line ends in an ellipsis when
// text is left over. A line feed in the text starts a new line.
QStringList clampedLines(const QString &text, const QFont &font, qreal width, int maxLines);

// Plain text wrapped to its width over at most a few lines (0: no limit), the
// last one cut with an ellipsis. Its height follows its width.
class ClampedText : public QWidget
{
    Q_OBJECT

public:
    // The widest a wrapping text asks to be: the popover's text column.
    static constexpr int preferredWrapWidth = 312;

    explicit ClampedText(int maxLines, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    // Invalid: the palette's text colour.
    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    // Leading (the default), centred or trailing lines.
    void setAlignment(Qt::Alignment alignment);
    // The lines shown at the widget's current width.
    QStringList lines() const;
    // How many times the text was broken into lines (each shapes it anew).
    int layoutCount() const { return m_layouts; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    const QStringList &linesAt(int width) const;
    // What to repaint when the lines shown change from `before` to `after`.
    QRegion changedArea(const QStringList &before, const QStringList &after) const;

    QString m_text;
    mutable QHash<int, QStringList> m_lines; // by width, for this text and font
    mutable int m_layouts = 0;
    // Widths forgotten since the last layout pass: their heights are unknown.
    mutable bool m_widthsDropped = false;
    QColor m_color;
    int m_maxLines;
    Qt::Alignment m_alignment = Qt::AlignLeading;
};

// Plain text wrapped over as many lines as its width needs: a label whose
// height follows its width, for sentences and advice.
class WrappingLabel final : public ClampedText
{
    Q_OBJECT

public:
    explicit WrappingLabel(const QString &text = {}, QWidget *parent = nullptr);
};

} // namespace Orlicat
