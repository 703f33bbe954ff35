#pragma once

#include "Kit/Palette.h"

#include <QAbstractButton>
#include <QColor>
#include <QVariantAnimation>

namespace Orlicat {

// The look of a small symbol button, by state.
struct IconButtonStyle
{
    // How the button looks in one state.
    struct Look
    {
        QColor foreground;
        QColor background;
        qreal opacity;

        bool operator==(const Look &) const = default;
    };
    // Hovered and enabled: primary over the hover fill; pressed: the selection
    // fill; otherwise secondary on nothing. Disabled buttons are dimmed to 0.35.
    static Look look(bool hovered, bool pressed, bool enabled, const Palette &palette);
};

// The look of a button that reads as a link, by state.
struct TextLinkStyle
{
    // How the link looks in one state.
    struct Look
    {
        QColor foreground;
        bool underlined;
        qreal opacity;

        bool operator==(const Look &) const = default;
    };

    bool accent = false;

    // An accent link is in the accent colour, underlined while hovered and
    // enabled; a plain one is primary while hovered, else secondary. Disabled
    // links are dimmed to 0.4, pressed ones to 0.6.
    Look look(bool hovered, bool pressed, bool enabled, const Palette &palette) const;
};

// A small button for a symbol or a short text in IconButtonStyle: 24 × 22,
// a rounded fill on hover and press.
class IconButton final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit IconButton(QWidget *parent = nullptr);

    bool isHovering() const { return m_hovering; }
    IconButtonStyle::Look look() const;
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

// A button that reads as a link, in TextLinkStyle: its text in the accent or
// the secondary colour, with no frame; its text's rectangle is the hit area.
class TextLinkButton final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit TextLinkButton(const QString &text = {}, bool accent = false, QWidget *parent = nullptr);

    bool isAccent() const { return m_accent; }
    void setAccent(bool accent);
    bool isHovering() const { return m_hovering; }
    TextLinkStyle::Look look() const;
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
