/*
 * Hosts the wide settings form in a scrolling top-level window and keeps one such window per
 * controller. The first show builds it and later ones bring the same window forward. Closing
 * deletes it, which empties the controller's QPointer, so the next show builds a new one.
 */
#include "UI/Preferences/PreferencesWindow.h"

#include "UI/Theme/Theme.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace Orlicat {

PreferencesWindow::PreferencesWindow(const PreferencesContext &context, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_form(new PreferencesForm(context, true))
{
    setWindowTitle(tr("Orlicat Settings"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(m_form);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area);
    // The page background of the main window.
    area->viewport()->setAutoFillBackground(true);
    PreferencesLayout::followPalette(this, [area](const Palette &palette) {
        QPalette page = area->viewport()->palette();
        page.setColor(QPalette::Window, Theme::content(palette));
        area->viewport()->setPalette(page);
    });
    setMinimumSize(560, 420);
    QSize size(720, 780);
    // boundedTo takes the smaller of each dimension: an available area of 1280 by 700 makes the
    // window 720 by 700.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    resize(size);
}

PreferencesWindowController::PreferencesWindowController(PreferencesContext context)
    : m_context(std::move(context))
{
}

PreferencesWindowController::~PreferencesWindowController()
{
    // The window is made without a parent, so it is deleted here; after a close the pointer is
    // null and this does nothing.
    delete m_window;
}

void PreferencesWindowController::show(std::optional<WindowSection>)
{
    if (!m_window)
        m_window = new PreferencesWindow(m_context);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace Orlicat
