#pragma once

#include "Kit/Palette.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QList>
#include <QStringList>
#include <QWidget>

class QHBoxLayout;

namespace Orlicat {

// A row of equal segments of which one is chosen ("1m 5m 1h 24h 7d"), on a
// rounded track: the chosen segment is raised and in the primary colour, the
// others secondary with a hover fill. Arrow keys move the choice.
class SegmentedPicker final : public QWidget
{
    Q_OBJECT

public:
    // How one segment looks.
    struct Look
    {
        QColor text;
        QColor fill;

        bool operator==(const Look &) const = default;
    };
    static Look look(bool chosen, bool hovered, const Palette &palette);

    static constexpr int height = 22;

    explicit SegmentedPicker(QWidget *parent = nullptr);

    // Replaces the segments; the choice goes to the first one (or none when empty).
    void setOptions(const QStringList &labels);
    QStringList options() const { return m_labels; }
    // -1 while there are no segments.
    int currentIndex() const;
    // Chooses a segment without `activated`; an index out of range does nothing.
    void setCurrentIndex(int index);
    QAbstractButton *segment(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    // The person chose segment `index` (also when it was chosen already).
    void activated(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int segmentWidth() const;

    QStringList m_labels;
    QList<QAbstractButton *> m_segments;
    QButtonGroup m_group;
    QHBoxLayout *m_layout;
};

} // namespace Orlicat
