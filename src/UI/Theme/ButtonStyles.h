#pragma once

#include "UI/Theme/Palette.h"

#include <QAbstractButton>
#include <QColor>
#include <QVariantAnimation>

namespace Orlicat {

// How an icon button looks in one state.
struct IconButtonLook
{
    QColor foreground;
    QColor background;
    qreal opacity;

    bool operator==(const IconButtonLook &) const = default;
};
// Hovered and enabled: primary over the hover fill; pressed: the selection
// fill; otherwise secondary on nothing. Disabled buttons are dimmed to 0.35.
IconButtonLook iconButtonLook(bool hovered, bool pressed, bool enabled, const Palette &palette);

// How a text link looks in one state.
struct TextLinkLook
{
    QColor foreground;
    bool underlined;
    qreal opacity;

    bool operator==(const TextLinkLook &) const = default;
};
// An accent link is in the accent colour, underlined while hovered and
// enabled; a plain one is primary while hovered, else secondary. Disabled
// links are dimmed to 0.4, pressed ones to 0.6.
TextLinkLook textLinkLook(bool accent, bool hovered, bool pressed, bool enabled, const Palette &palette);

// A small square-ish button for a symbol or a short text: 24 × 22, a rounded
// fill on hover and press.
class IconButton final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit IconButton(QWidget *parent = nullptr);

    bool isHovering() const { return m_hovering; }
    IconButtonLook look() const;
    // The hover change in progress (0 = not hovered, 1 = hovered).
    QVariantAnimation &fade() { return m_fade; }

    QSize sizeHint() const override { return {24, 22}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_hovering = false;
    qreal m_hoverProgress = 0;
    QVariantAnimation m_fade;
};

// A button that reads as a link: its text, in the accent colour or the
// secondary colour, with no frame; its text's rectangle is the hit area.
class TextLinkButton final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit TextLinkButton(const QString &text = {}, bool accent = false, QWidget *parent = nullptr);

    bool isAccent() const { return m_accent; }
    void setAccent(bool accent);
    bool isHovering() const { return m_hovering; }
    TextLinkLook look() const;
    QVariantAnimation &fade() { return m_fade; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_accent;
    bool m_hovering = false;
    qreal m_hoverProgress = 0;
    QVariantAnimation m_fade;
};

} // namespace Orlicat
