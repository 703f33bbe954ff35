#pragma once

#include <QIcon>
#include <QImage>
#include <QWidget>

class QLabel;
class QPainter;

namespace Orlicat {

// The application icon's artwork, drawn from the tray glyph: a rounded tile
// of deep blue with the lighthouse in white and its lamp lit. Like other
// application icons it keeps a margin: the tile spans 824/1024 of the side
// (nearly all of it at menu sizes).
// The installed theme icons (hicolor PNGs and SVG) are made from it.
namespace AppIconArt {

inline constexpr qreal tileShare = 824.0 / 1024.0;
// Up to 24 pixels the tile fills nearly all of the square.
inline constexpr qreal smallIcon = 24;
inline constexpr qreal smallTileShare = 15.0 / 16.0;

// Draws the icon into the square `canvas`.
void draw(QPainter &painter, const QRectF &canvas);
// The icon, `pixels` square, on transparency.
QImage image(int pixels);

} // namespace AppIconArt

// The application's icon at a size: the installed theme icon "orlicat" when
// there is one, drawn 1.243 times the size so that its artwork (which keeps
// the usual margin of an application icon) fills the square; otherwise the
// drawn lighthouse glyph in the primary colour, fitted to the square. It
// occupies `size` × `size` in layouts and is skipped by screen readers.
class AppIcon final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal installedScale = 1.243;

    // `installed`: the theme's icon; a null icon draws the glyph.
    explicit AppIcon(int size, QWidget *parent = nullptr, const QIcon &installed = installedIcon());

    // The installed "orlicat" theme icon, or a null icon when none is installed.
    static QIcon installedIcon();

    bool drawsInstalledIcon() const { return !m_installed.isNull(); }
    // Where the picture is drawn inside the widget (may overflow it).
    QRectF pictureRect() const;

    QSize sizeHint() const override { return {m_size, m_size}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_size;
    QIcon m_installed;
};

// The icon beside the product name and the version line: the large form
// heads the main window's sidebar, the small one the popover. Screen readers
// read it as one element: the name and the version.
class AppBrand final : public QWidget
{
    Q_OBJECT

public:
    // What the brand shows, in one form.
    struct Model
    {
        int iconSize;
        int spacing;      // between the icon and the texts
        int lineSpacing;  // between the name and the version line
        qreal nameSize;   // pixels, semibold
        qreal versionSize; // pixels, regular, secondary
        QString name;
        QString versionLine;

        bool operator==(const Model &) const = default;
    };
    static Model model(bool large, const QString &version);

    explicit AppBrand(bool large, QWidget *parent = nullptr, const QIcon &installed = AppIcon::installedIcon());

    const Model &shown() const { return m_model; }
    AppIcon *icon() const { return m_icon; }

private:
    void applyPalette();

    Model m_model;
    AppIcon *m_icon;
    QLabel *m_name;
    QLabel *m_version;
};

} // namespace Orlicat
