/*
 * Draws the application's icon and the block that shows it beside the name and version. AppIconArt
 * paints the full tile with its glyph onto any painter or into an image. AppIcon shows the
 * installed theme icon when it has one to draw, and otherwise the bare glyph in the theme's
 * primary colour. AppBrand takes its sizes and texts from model(), puts an AppIcon next to two
 * labels and recolours the labels when the palette changes; AppIcon reads the palette while
 * painting and needs only a repaint.
 */
#include "UI/Theme/AppBrand.h"

#include "Core/AppInfo.h"
#include "UI/Tray/MenuBarIcon.h"
#include "UI/Theme/Accessibility.h"
#include "Kit/Fonts.h"
#include "Kit/ThemeState.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace Orlicat {

namespace AppIconArt {

// Fits the tile to the shorter side and centres it, so a canvas of 64 by 48 gets a tile based on
// 48. The painter's state is restored at the end, so callers keep their own transform and brush.
void draw(QPainter &painter, const QRectF &canvas)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Small icons in menus and panels fill their square; larger ones keep the
    // usual margin of an application icon.
    const qreal extent = std::min(canvas.width(), canvas.height());
    const qreal side = extent * (extent <= smallIcon ? smallTileShare : tileShare);
    QRectF tile(0, 0, side, side);
    tile.moveCenter(canvas.center());

    // Night sky: a deep blue, lighter at the top.
    QLinearGradient sky(tile.topLeft(), tile.bottomLeft());
    sky.setColorAt(0, QColor(43, 84, 140));
    sky.setColorAt(1, QColor(14, 31, 58));
    const qreal radius = side * 0.225;
    painter.setPen(Qt::NoPen);
    painter.setBrush(sky);
    painter.drawRoundedRect(tile, radius, radius);

    // The glyph, 22:17, across most of the tile's width, a little above centre.
    const qreal scale = side * 0.70 / MenuBarIcon::size.width();
    const QSizeF glyph = MenuBarIcon::size * scale;
    // Moved before scaling, so the offsets are in canvas units. For a tile of side 100 centred on
    // (50, 50) the glyph is 70 wide and about 54 high, and its corner lands near (15, 21).
    painter.translate(tile.center().x() - glyph.width() / 2, tile.center().y() - glyph.height() / 2 - side * 0.02);
    painter.scale(scale, scale);
    MenuBarIcon::draw(painter, QColor(255, 204, 77), MenuBarIcon::Mark::none, QColor(255, 255, 255));
    painter.restore();
}

QImage image(int pixels)
{
    QImage icon(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the tile leaves its margin and rounded corners
    // unpainted. `pixels` must be above zero, or the image is null and cannot be painted on.
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    draw(painter, QRectF(0, 0, pixels, pixels));
    return icon;
}

} // namespace AppIconArt

AppIcon::AppIcon(int size, QWidget *parent, const QIcon &installed)
    : QWidget(parent)
    , m_size(size)
    , m_installed(installed)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Accessibility::hide(this);
    // paintEvent() reads the primary colour afresh, so a repaint is enough. The overload is named
    // because QWidget::update has several.
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, qOverload<>(&QWidget::update));
}

// Gives a null icon when the current icon theme has none of that name.
QIcon AppIcon::installedIcon()
{
    return QIcon::hasThemeIcon(QStringLiteral("orlicat")) ? QIcon::fromTheme(QStringLiteral("orlicat")) : QIcon();
}

QRectF AppIcon::pictureRect() const
{
    const QRectF frame(QPointF(0, 0), QSizeF(m_size, m_size));
    QSizeF picture;
    if (drawsInstalledIcon()) {
        picture = QSizeF(m_size, m_size) * installedScale;
    } else {
        // The glyph, 22:17, fitted into the square.
        const qreal scale = std::min(m_size / MenuBarIcon::size.width(), m_size / MenuBarIcon::size.height());
        picture = MenuBarIcon::size * scale;
    }
    QRectF rect(QPointF(0, 0), picture);
    rect.moveCenter(frame.center());
    return rect;
}

void AppIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF picture = pictureRect();
    if (drawsInstalledIcon()) {
        // QIcon paints into whole pixels, so the rectangle is widened to the smallest whole one
        // that contains it.
        m_installed.paint(&painter, picture.toAlignedRect());
        return;
    }
    // Maps the glyph's own coordinates onto the picture. pictureRect() keeps the glyph's
    // proportions, so both factors are equal and nothing is stretched.
    painter.translate(picture.topLeft());
    painter.scale(picture.width() / MenuBarIcon::size.width(), picture.height() / MenuBarIcon::size.height());
    MenuBarIcon::draw(painter, std::nullopt, MenuBarIcon::Mark::none, ThemeState::shared().palette().primary);
}

// Depends only on its arguments and the installed translation: version "2.1" gives "Version 2.1"
// where no translation applies.
AppBrand::Model AppBrand::model(bool large, const QString &version)
{
    return {.iconSize = large ? 38 : 24,
            .spacing = large ? 10 : 7,
            .lineSpacing = large ? 1 : 0,
            .nameSize = large ? 18.0 : 14.0,
            .versionSize = large ? 10.5 : 9.5,
            .name = QStringLiteral("Orlicat"),
            .versionLine = QCoreApplication::translate("AppBrand", "Version %1").arg(version)};
}

// The child widgets are built from m_model, so the class must declare it ahead of them.
AppBrand::AppBrand(bool large, QWidget *parent, const QIcon &installed)
    : QWidget(parent)
    , m_model(model(large, AppInfo::version()))
    , m_icon(new AppIcon(m_model.iconSize, this, installed))
    , m_name(new QLabel(m_model.name, this))
    , m_version(new QLabel(m_model.versionLine, this))
{
    for (QLabel *label : {m_name, m_version}) {
        // QLabel would otherwise guess the format and could take a text for markup.
        label->setTextFormat(Qt::PlainText);
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    m_name->setFont(pixelFont(m_model.nameSize, QFont::DemiBold));
    m_version->setFont(pixelFont(m_model.versionSize, QFont::Normal));

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(m_model.lineSpacing);
    texts->addWidget(m_name);
    texts->addWidget(m_version);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(m_model.spacing);
    layout->addWidget(m_icon, 0, Qt::AlignVCenter);
    layout->addLayout(texts);
    // Takes up spare width, so the icon and the texts stay together at the leading edge.
    layout->addStretch(1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // One element for screen readers: the name and the version together.
    setAccessibleName(m_model.name + QStringLiteral(", ") + m_model.versionLine);
    // Without this the labels would be offered to screen readers again beside the combined name.
    for (QLabel *label : {m_name, m_version})
        Accessibility::hide(label);

    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &AppBrand::applyPalette);
    applyPalette();
}

// Starts from each label's own palette and replaces only WindowText, the role QLabel draws its
// text in, so the other roles keep their colours.
void AppBrand::applyPalette()
{
    const Palette &palette = ThemeState::shared().palette();
    QPalette name = m_name->palette();
    name.setColor(QPalette::WindowText, palette.primary);
    m_name->setPalette(name);
    QPalette version = m_version->palette();
    version.setColor(QPalette::WindowText, palette.secondary);
    m_version->setPalette(version);
}

} // namespace Orlicat
