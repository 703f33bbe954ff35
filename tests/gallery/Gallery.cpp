/*
 * Collects the areas that other files define as static objects and hands them out sorted by id, so
 * drawing and the index page follow one order. Two helpers wrap sample widgets in a parent box.
 */
#include "Gallery.h"

#include "Kit/Fonts.h"
#include "Kit/ThemeState.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace Orlicat::Gallery {

namespace {

// A function-local static is built on first use, so an Area constructed before this file's own
// statics still finds the list.
QList<const Area *> &registry()
{
    static QList<const Area *> all;
    return all;
}

} // namespace

Area::Area(QString id, QString title, QList<View> views)
    : id(std::move(id))
    , title(std::move(title))
    , views(std::move(views))
{
    // Keeps the address, so an Area must outlive the calls to areas(), and a copy of one is not
    // registered.
    registry().append(this);
}

QList<const Area *> areas()
{
    QList<const Area *> sorted = registry();
    std::sort(sorted.begin(), sorted.end(), [](const Area *a, const Area *b) { return a->id < b->id; });
    return sorted;
}

QWidget *captioned(const QString &caption, QWidget *widget)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *label = new QLabel(caption);
    label->setFont(styledFont(TextStyle::caption));
    QPalette palette = label->palette();
    // Read while the view is built, so the colour is that of the scheme being drawn.
    palette.setColor(QPalette::WindowText, ThemeState::shared().palette().secondary);
    label->setPalette(palette);
    layout->addWidget(label);
    layout->addWidget(widget);
    return box;
}

// The layout makes the box the parent of the widgets, so deleting the box deletes them.
QWidget *stacked(const QList<QWidget *> &widgets, int spacing, int margins)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(margins, margins, margins, margins);
    layout->setSpacing(spacing);
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    return box;
}

} // namespace Orlicat::Gallery
