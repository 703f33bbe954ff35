/*
 * Wraps the wide settings form in a frameless scroll area that fills the page, and recolours the
 * area's viewport whenever the followed palette is reported.
 */
#include "UI/Preferences/PreferencesPage.h"

#include "Kit/Theme.h"
#include "UI/Theme/WheelGuard.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace Orlicat {

PreferencesPage::PreferencesPage(const PreferencesContext &context, QWidget *parent)
    : QWidget(parent)
    , m_form(new PreferencesForm(context, true))
{
    auto *area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The form was made without a parent; the scroll area takes ownership of it here.
    area->setWidget(m_form);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area);
    // The viewport paints its Window colour only with this on.
    area->viewport()->setAutoFillBackground(true);
    PreferencesLayout::followPalette(this, [area](const Palette &palette) {
        QPalette page = area->viewport()->palette();
        page.setColor(QPalette::Window, Theme::content(palette));
        area->viewport()->setPalette(page);
    });
    scrollPageOverControls(this);
}

} // namespace Orlicat
