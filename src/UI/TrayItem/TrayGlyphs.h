#pragma once

#include "UI/TrayItem/StatusItemModel.h"
#include "UI/TrayItem/StatusNotifierItem.h"

#include <QHash>
#include <QIcon>

namespace Orlicat {

// The tray item's pictures: each level's glyph, the square images hosts of
// StatusNotifierItems choose from, and the readouts drawn beside the glyph.
// Glyphs are cached until the palette or the marks change.
class TrayGlyphs
{
public:
    // The icon sizes, in pixels, hosts of StatusNotifierItems choose from:
    // panel sizes at scale 1 and 2.
    static const QList<int> &statusNotifierSizes();

    // The plain glyph of a level, cached until the next accessibility change.
    QIcon menuBarIcon(AlertLevel level);
    // The embedded form of `state`: its level's glyph, or the readouts beside
    // it when they are drawn.
    QIcon render(const StatusItemState &state);
    // The images a host of StatusNotifierItems is handed for `state`;
    // `rendered` is its embedded form.
    SniImages statusNotifierIcon(const StatusItemState &state, const QIcon &rendered);

    // Readouts drawn beside the glyph (a wide image), for hosts that keep
    // wide icons; off by default, as no host known so far does: embedded
    // trays and hosts of StatusNotifierItems squeeze the image square.
    bool drawsReadouts() const { return m_drawsReadouts; }
    void setDrawsReadouts(bool draws) { m_drawsReadouts = draws; }
    const Palette &palette() const { return m_palette; }
    // The palette whose orange and red light the lamp; the glyphs are drawn again.
    void setPalette(const Palette &palette);
    bool differentiates() const { return m_differentiate; }
    // Marks beside the colours, or none: every picture is drawn again.
    void setDifferentiates(bool differentiate);
    // Forgets the glyphs of the levels (a new accessibility preference).
    void forgetGlyphs() { m_menuBarIcons.clear(); }

private:
    Palette m_palette = Palette::dark();
    bool m_drawsReadouts = false;
    bool m_differentiate = false;
    QHash<int, QIcon> m_menuBarIcons;
    QHash<int, SniImages> m_squareIcons;
};

} // namespace Orlicat
