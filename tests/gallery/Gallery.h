#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

// The view gallery: every view drawn with sample data, in light and dark, at
// scale 1 and 2, into PNG files with an index page.
//
// Adding views: a file of your area in this folder (found by the build) with
// one static `Area` listing them, for example
//
//     const Gallery::Area popoverSections{QStringLiteral("popover-sections"), QStringLiteral("Popover sections"), {
//         {QStringLiteral("network"), QStringLiteral("Network section, connected"), [] { return makeNetwork(); }},
//         {QStringLiteral("network-offline"), QStringLiteral("Network section, offline"), [] { ... }},
//     }};
//
// Each `make` builds a fresh view from fakes; the gallery owns and deletes it.
namespace Orlicat::Gallery {

// What a view is drawn on: the popover's surface, the main window's page,
// or nothing because the view is a window of its own (a dialog).
enum class Surface { popover, window, own };

// One view to draw.
struct View
{
    QString name;    // file-name stem, unique in its area: lower case and dashes
    QString caption; // what the index page says of it
    std::function<QWidget *()> make;
    int width = 340; // laid out this wide (the popover's width); 0: its own size, with a margin
    Surface surface = Surface::popover;
};

// The views of one area, registered when the program starts.
class Area
{
public:
    Area(QString id, QString title, QList<View> views);

    QString id;
    QString title;
    QList<View> views;
};

// Every registered area, ordered by id.
QList<const Area *> areas();

// Small builders for sample layouts.
// `widget` under a caption line in the secondary colour.
QWidget *captioned(const QString &caption, QWidget *widget);
// The widgets one under another, with `margins` around them.
QWidget *stacked(const QList<QWidget *> &widgets, int spacing = 10, int margins = 14);

} // namespace Orlicat::Gallery
