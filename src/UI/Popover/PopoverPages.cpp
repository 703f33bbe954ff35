/*
 * Holds two pages in one layout: the pillar rows, built once and merely hidden, and a settings
 * form created on each visit and deleted on leaving. A non-null `m_preferences` means the settings
 * are open, and both switches test it first, so a repeated call does nothing.
 */
#include "UI/Popover/PopoverPages.h"

#include "UI/Popover/PopoverWindow.h"
#include "Kit/ButtonStyles.h"
#include "Kit/Fonts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace Orlicat {

PopoverPages::PopoverPages(const PreferencesContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_dashboard(new QWidget)
    , m_settings(new TextLinkButton(tr("Settings…"), true))
{
    auto *dashboard = new QVBoxLayout(m_dashboard);
    dashboard->setContentsMargins(0, 0, 0, 0);
    dashboard->setSpacing(0);
    dashboard->addWidget(makePillarRows());
    auto *footer = new FooterBar;
    m_settings->setFont(styledFont(TextStyle::subheadline));
    footer->row()->addStretch(1);
    footer->row()->addWidget(m_settings);
    dashboard->addWidget(footer);
    connect(m_settings, &QAbstractButton::clicked, this, &PopoverPages::showPreferences);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_dashboard);
}

void PopoverPages::showPreferences()
{
    if (m_preferences)
        return;
    m_preferences = new PreferencesView(m_context, [this] { showDashboard(); });
    m_dashboard->hide();
    layout()->addWidget(m_preferences);
    fitWindow();
    m_preferences->backButton()->setFocus();
}

void PopoverPages::showDashboard()
{
    if (!m_preferences)
        return;
    // Hidden first, so the form saves what is pending before it goes.
    m_preferences->hide();
    // The form's own callback may be what is running, so deletion waits for the event loop.
    // Clearing the pointer at once lets `showPreferences()` build a new form before the old one is
    // gone.
    m_preferences->deleteLater();
    m_preferences = nullptr;
    m_dashboard->show();
    fitWindow();
}

void PopoverPages::fitWindow()
{
    if (QWidget *top = window(); top != this)
        top->adjustSize();
}

} // namespace Orlicat
