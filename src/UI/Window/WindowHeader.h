#pragma once

#include "UI/Window/WindowChromeModel.h"
#include "UI/Window/WindowPages.h"

#include <QIcon>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QMenu;

namespace Orlicat {

class ClampedText;

class AlertEngine;
class Clock;
class FlowLayout;
class HistoryStore;
class MainWindowModel;
class SegmentedPicker;
class SilenceCenter;
class UserDefaults;
class ViewRefresh;

// A toolbar button of the window: a symbol and, when its label says so, a
// short text beside it; a menu opens on a press.
class ToolbarButton final : public QToolButton
{
    Q_OBJECT

public:
    explicit ToolbarButton(QWidget *parent = nullptr);

    const ToolbarLabel &shown() const { return m_label; }
    void setLabel(const ToolbarLabel &label);

    // The symbol in `color`, sharp at scale 1 and 2; the same icon for the
    // same symbol and colour.
    static QIcon symbolIcon(const QString &symbol, const QColor &color);

private:
    void applyPalette();

    ToolbarLabel m_label;
};

// The head of the page column: the section's title and the line under it,
// the back button on a process page, and the toolbar items: the page's own
// first, then the window's for that section (events filter and export, the
// weekly summary's link, the silence menu, the chart range and the alert
// profile). Rebuilt for every section; its labels follow their sources.
// The items stand beside the title while they fit there, else on a line of
// their own under it, wrapping onto more lines in a narrow window: never
// squeezed or drawn over each other.
class WindowHeader final : public QWidget, public PageToolbar
{
    Q_OBJECT

public:
    // What the header reads: the overview and the pillars, the events, the
    // silences and profiles in the settings, and the clock.
    struct Sources
    {
        AlertEngine *alerts = nullptr;
        HistoryStore *history = nullptr;
        SilenceCenter *silence = nullptr;
        UserDefaults *defaults = nullptr;
        const Clock *clock = nullptr;
    };

    WindowHeader(Sources sources, MainWindowModel &model, QWidget *parent = nullptr);

    // Clears the page's items and builds the window's for `section`.
    void setSection(const WindowSection &section);
    void addItem(QWidget *item) override;

    const WindowChromeModel &shown() const { return m_shown; }
    QString title() const;
    QString subtitle() const;
    // The window's item of `kind`, null when the section has none.
    QWidget *item(WindowChromeModel::Item kind) const;
    QList<QWidget *> pageItems() const;
    // Whether the items stand on their own line under the title.
    bool itemsBelowTitle() const { return m_itemsBelow; }
    void refreshNow();

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void rebuildItems();
    QWidget *makeItem(WindowChromeModel::Item kind);
    QMenu *eventsFilterMenu();
    QMenu *profileMenu();
    void applyPalette();
    void placeItems();
    void removeItem(QWidget *item);

    Sources m_sources;
    MainWindowModel &m_model;
    WindowSection m_section;
    WindowChromeModel m_shown;
    QLabel *m_title;
    ClampedText *m_subtitle;
    QHBoxLayout *m_leading;
    QHBoxLayout *m_top;
    QWidget *m_bar; // the page's items, then the window's
    FlowLayout *m_barLayout;
    bool m_itemsBelow = false;
    QList<QPointer<QWidget>> m_pageItems;
    QList<std::pair<WindowChromeModel::Item, QWidget *>> m_items;
    ViewRefresh *m_refresh;
};

} // namespace Orlicat
