#pragma once

#include "UI/Window/WindowHeader.h"
#include "UI/Window/WindowPages.h"
#include "UI/Window/WindowSidebar.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QSplitter;
class QVBoxLayout;

namespace Orlicat {

class MainWindowModel;
class WindowHeader;
class WindowSidebar;
struct MachineInfo;

// What the main window shows: the sidebar beside the page column, which
// holds the page header with its toolbar and the page of the model's
// section. Every change of section makes a fresh page; the old one is hidden
// at once and deleted once the event that changed the section is over (a
// click on the old page itself, often). In a window narrower than
// `foldBelow` the sidebar folds to its symbols, leaving the page the room.
class WindowShell final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int sidebarMinimum = 190;
    static constexpr int sidebarIdeal = 240;
    static constexpr int sidebarMaximum = 300;
    static constexpr int foldBelow = 900;

    // What the shell's own views read; the pages bring their own.
    struct Sources
    {
        WindowSidebar::Sources sidebar;
        WindowHeader::Sources header;
    };

    WindowShell(const Sources &sources, MainWindowModel &model, const WindowPages &pages, const MachineInfo &machine,
                QWidget *parent = nullptr);
    ~WindowShell() override;

    WindowSidebar *sidebar() const { return m_sidebar; }
    WindowHeader *header() const { return m_header; }
    QSplitter *splitter() const { return m_splitter; }
    // The page shown now.
    QWidget *page() const { return m_page; }

    void toggleSidebar();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showSection();
    void foldSidebar(bool folded);

    MainWindowModel &m_model;
    const WindowPages &m_pages;
    QSplitter *m_splitter;
    WindowSidebar *m_sidebar;
    WindowHeader *m_header;
    QWidget *m_pageHost;
    QVBoxLayout *m_pageLayout;
    QPointer<QWidget> m_page;
    QList<QPointer<QWidget>> m_retired; // old pages waiting for their deletion
};

} // namespace Orlicat
