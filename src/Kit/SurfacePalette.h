#pragma once

#include "Kit/ColorScheme.h"
#include "Kit/Palette.h"

#include <QObject>
#include <QPalette>

#include <memory>
#include <optional>

class QWidget;

namespace Orlicat {

class ThemeState;

// The Qt palette our windows draw their Qt-drawn parts with (window, buttons,
// fields, menus): the desktop's when it is of `ours`'s lightness, else one made
// from `ours`, so that no light text lands on a light window or the reverse.
QPalette surfacePalette(const Palette &ours, const QPalette &desktop);

// Gives each of the application's windows (the popover, the guide, the main
// window, the dialogs and menus they open) the Qt palette of the colour scheme
// in force, so that what Qt draws takes text and background from the same
// scheme as our own drawing. A window whose code set a palette of its own
// keeps it.
class SurfacePalette final : public QObject
{
    Q_OBJECT

public:
    // Lives as long as `theme`, as its child.
    explicit SurfacePalette(ThemeState &theme);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyAll();
    void apply(QWidget *window) const;

    ThemeState &m_theme;
};

// The shared theme's preference: the desktop's (the portal), unless a
// stand-in desktop — a test, the gallery — states one.
class StandInScheme final : public ColorSchemeSource
{
    Q_OBJECT

public:
    explicit StandInScheme(std::unique_ptr<ColorSchemeSource> desktop);
    ~StandInScheme() override;

    std::optional<ColorScheme> preferred() const override;

    // The shared theme follows `preferred` from now on (none: the palette's
    // lightness); reset() returns it to the desktop.
    static void state(std::optional<ColorScheme> preferred);
    static void reset();

private:
    std::unique_ptr<ColorSchemeSource> m_desktop;
    bool m_stated = false;
    std::optional<ColorScheme> m_preferred;
};

} // namespace Orlicat
