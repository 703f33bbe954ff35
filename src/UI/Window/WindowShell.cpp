/*
 * Lays out the window: a banner on top, then a splitter with the sidebar on one side and the
 * header over the current page on the other. Each sectionChanged from the model leads to
 * showSection(), which resets the header, retires the old page and has WindowPages make a new one.
 * The sidebar folds and unfolds with the window's width. Retired pages are remembered until they
 * are gone, so the destructor can delete pages before the header.
 */
#include "UI/Window/WindowShell.h"

#include "Readings/MachineInfo.h"
#include "Kit/Theme.h"
#include "Kit/FocusRing.h"
#include "Kit/ThemeState.h"
#include "UI/Window/MainWindowModel.h"
#include "UI/Window/NoTrayBanner.h"
#include "UI/Window/WindowHeader.h"
#include "UI/Window/WindowSidebar.h"

#include <QSplitter>
#include <QVBoxLayout>

namespace Orlicat {

// The model and the pages are kept by reference and must outlive the shell.
WindowShell::WindowShell(const Sources &sources, MainWindowModel &model, const WindowPages &pages,
                         const MachineInfo &machine, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_pages(pages)
    , m_splitter(new QSplitter(Qt::Horizontal))
    , m_sidebar(new WindowSidebar(sources.sidebar, model, machine))
    , m_header(new WindowHeader(sources.header, model))
    , m_pageHost(new QWidget)
    , m_pageLayout(new QVBoxLayout)
{
    setObjectName(QStringLiteral("windowShell"));
    m_sidebar->setMinimumWidth(sidebarMinimum);
    m_sidebar->setMaximumWidth(sidebarMaximum);

    m_pageHost->setObjectName(QStringLiteral("pageHost"));
    m_pageHost->setAutoFillBackground(true);
    m_pageLayout->setContentsMargins(0, 0, 0, 0);
    m_pageLayout->setSpacing(0);
    m_pageHost->setLayout(m_pageLayout);

    auto *column = new QWidget;
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    columnLayout->addWidget(m_header);
    columnLayout->addWidget(m_pageHost, 1);
    // The pages lay themselves out down to the smallest window, less the folded sidebar.
    column->setMinimumWidth(320);

    m_splitter->addWidget(m_sidebar);
    m_splitter->addWidget(column);
    // Dragging the handle cannot close either side; the sidebar gets narrower than its minimum
    // only through foldSidebar().
    m_splitter->setCollapsible(0, false);
    m_splitter->setCollapsible(1, false);
    m_splitter->setStretchFactor(0, 0);
    // Extra width goes to the page column, and the sidebar keeps its size.
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setHandleWidth(1);
    m_splitter->setSizes({sidebarIdeal, 1000});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Above everything while no tray shows the icon: the advice, and the first-run guide.
    layout->addWidget(new NoTrayBanner(NoTrayNotice::shared(), this));
    // The pages take the height the band does not need.
    layout->addWidget(m_splitter, 1);

    const auto applyPalette = [this] {
        const Palette &colors = ThemeState::shared().palette();
        for (QWidget *surface : {static_cast<QWidget *>(m_pageHost), static_cast<QWidget *>(m_header)}) {
            QPalette page = surface->palette();
            page.setColor(QPalette::Window, Theme::content(colors));
            surface->setPalette(page);
            surface->setAutoFillBackground(true);
        }
        QPalette handle = m_splitter->palette();
        handle.setColor(QPalette::Window, Theme::separator(colors));
        m_splitter->setPalette(handle);
    };
    applyPalette();
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, applyPalette);
    FocusRing::ensureInstalled();
    connect(&m_model, &MainWindowModel::sectionChanged, this, &WindowShell::showSection);
    // The signal reports later changes only, so the first page is made by hand.
    showSection();
}

// A retired page may still await its deferred deletion. The QPointers are null for those already
// gone, and deleting null does nothing.
WindowShell::~WindowShell()
{
    // The pages go first, while the header they may have added items to still stands.
    for (const QPointer<QWidget> &old : std::as_const(m_retired))
        delete old.data();
    delete m_page;
}

void WindowShell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    foldSidebar(width() < foldBelow);
}

void WindowShell::foldSidebar(bool folded)
{
    // Runs at every resize, so it acts only when the state flips; otherwise each step would reset
    // a width the user had dragged.
    if (m_sidebar->isFolded() == folded)
        return;
    m_sidebar->setFolded(folded);
    if (folded) {
        // A fixed width sets both minimum and maximum, which is why unfolding has to restore the
        // two limits before it sets the sizes.
        m_sidebar->setFixedWidth(WindowSidebar::foldedWidth);
        m_splitter->setSizes({WindowSidebar::foldedWidth, std::max(0, width() - WindowSidebar::foldedWidth)});
    } else {
        m_sidebar->setMinimumWidth(sidebarMinimum);
        m_sidebar->setMaximumWidth(sidebarMaximum);
        m_splitter->setSizes({sidebarIdeal, std::max(0, width() - sidebarIdeal)});
    }
}

void WindowShell::toggleSidebar()
{
    m_sidebar->setVisible(!m_sidebar->isVisible());
}

// The header comes first: its setSection() clears the page items, so anything the new page's
// factory adds afterwards stays. Done the other way round, the new page would lose its buttons.
void WindowShell::showSection()
{
    const WindowSection section = m_model.section();
    // The header's page items go before the page they act on.
    m_header->setSection(section);
    // The change may come from the old page's own handler: never deleted under it.
    m_retired.removeAll(nullptr);
    if (QWidget *old = m_page) {
        m_pageLayout->removeWidget(old);
        old->hide();
        old->deleteLater();
        // Remembered so the destructor can still delete it if the window closes before the event
        // loop does.
        m_retired.append(old);
    }
    PageContext context{&m_model, section, m_header};
    m_page = m_pages.make(context);
    // make() hands over ownership; from here the host owns the page. setParent() leaves a widget
    // hidden, hence the show() below.
    m_page->setParent(m_pageHost);
    m_pageLayout->addWidget(m_page);
    m_page->show();
}

} // namespace Orlicat
