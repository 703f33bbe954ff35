#pragma once

#include "Kit/Palette.h"

#include <QAbstractButton>
#include <QColor>
#include <QVariantAnimation>

namespace Orlicat {

// An on/off switch, 32 × 18: a rounded track, the accent colour while on, and
// a round knob that slides to the trailing end when switched on. Its text is
// not drawn: it names the switch for screen readers; the owner puts a label
// beside it.
class Switch final : public QAbstractButton
{
    Q_OBJECT

public:
    // How the switch looks in one state.
    struct Look
    {
        QColor track;
        QColor knob;
        qreal opacity;

        bool operator==(const Look &) const = default;
    };
    // On: the accent track; off: a neutral track; the knob white. Disabled
    // switches are dimmed to 0.4.
    static Look look(bool on, bool enabled, const Palette &palette);

    static constexpr QSize size{32, 18};

    explicit Switch(QWidget *parent = nullptr);

    // The knob's way from off (0) to on (1), animated.
    qreal knobPosition() const { return m_position; }
    QVariantAnimation &slide() { return m_slide; }

    QSize sizeHint() const override { return size; }
    QSize minimumSizeHint() const override { return size; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    void checkStateSet() override;

private:
    qreal m_position = 0;
    QVariantAnimation m_slide;
};

} // namespace Orlicat
