/*
 * Makes a scroll area the only item in a new layout on the page and hands it the content.
 */
#include "UI/Theme/PageScroll.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace Orlicat {

QScrollArea *scrollOnPage(QWidget *page, QWidget *content)
{
    auto *scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    // Needs a page without a layout, since a widget takes only one.
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    return scroll;
}

} // namespace Orlicat
