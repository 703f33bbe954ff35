/*
 * Draws the tray pictures in two forms, an icon for embedded trays and a list of images for hosts
 * of StatusNotifierItems. Both show the plain glyph unless the state has readouts and drawing them
 * is on. Plain pictures are cached by level, wide ones are not. `render` comes first, as
 * `statusNotifierIcon` takes the wide images from its result.
 */
#include "UI/TrayItem/TrayGlyphs.h"

#include "UI/Tray/TrayInk.h"

namespace Orlicat {

const QList<int> &TrayGlyphs::statusNotifierSizes()
{
    static const QList<int> sizes{16, 22, 24, 32, 44, 48, 64, 96};
    return sizes;
}

QIcon TrayGlyphs::menuBarIcon(AlertLevel level)
{
    const auto cached = m_menuBarIcons.constFind(int(level));
    if (cached != m_menuBarIcons.constEnd())
        return *cached;
    const QIcon icon = MenuBarIcon::icon(StatusItemModel::lampColor(level, m_palette),
                                         StatusItemModel::mark(level, m_differentiate));
    m_menuBarIcons.insert(int(level), icon);
    return icon;
}

QIcon TrayGlyphs::render(const StatusItemState &state)
{
    if (!state.hasReadouts() || !m_drawsReadouts)
        return menuBarIcon(state.shown.level);
    const bool stacked = state.shown.style == MenuBarStyle::stacked;
    // The drawing reads `state` by reference, so the state has to live until it is done.
    return trayIcon([&state, stacked](qreal scale) {
        return stacked ? MenuBarReadout::stackedImage(state.items, state.badgeSymbol, state.lamp, state.mark,
                                                      state.textColor, scale)
                       : MenuBarReadout::inlineImage(state.items, state.badgeSymbol, state.lamp, state.mark,
                                                     state.textColor, scale);
    });
}

SniImages TrayGlyphs::statusNotifierIcon(const StatusItemState &state, const QIcon &rendered)
{
    // The same test as in `render`, so `rendered` must come from this very state: otherwise a
    // plain glyph could go out as the wide image.
    if (state.hasReadouts() && m_drawsReadouts) {
        // A host that keeps wide icons gets the wide image as it is drawn.
        SniImages images;
        for (const QSize &size : rendered.availableSizes())
            images.append(SniImage::from(rendered.pixmap(size).toImage()));
        return images;
    }
    const int key = int(state.shown.level);
    const auto cached = m_squareIcons.constFind(key);
    if (cached != m_squareIcons.constEnd())
        return *cached;
    SniImages images;
    for (const int side : statusNotifierSizes())
        images.append(SniImage::from(MenuBarIcon::squareImage(state.lamp, state.mark, side)));
    m_squareIcons.insert(key, images);
    return images;
}

void TrayGlyphs::setPalette(const Palette &palette)
{
    m_palette = palette;
    m_menuBarIcons.clear();
}

void TrayGlyphs::setDifferentiates(bool differentiate)
{
    m_differentiate = differentiate;
    // The marks are part of the drawn pictures while the cache keys hold only the level, so both
    // caches would go on serving the old ones.
    m_menuBarIcons.clear();
    m_squareIcons.clear();
}

} // namespace Orlicat
