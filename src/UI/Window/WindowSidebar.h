#pragma once

#include "UI/Window/SidebarModel.h"

#include <QAbstractButton>
#include <QImage>
#include <QList>
#include <QWidget>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace Orlicat {

class AlertEngine;
class Clock;
class FitLabel;
class MainWindowModel;
class ReadingsFeed;
class StatusDot;
class UpdatedLabel;
class ViewRefresh;
struct MachineInfo;

// One section's row: its symbol and title, a level dot while its pillar is
// at warning or critical; the shown section's row is highlighted.
class SidebarRow final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit SidebarRow(const SidebarModel::Row &row, QWidget *parent = nullptr);

    const SidebarModel::Row &row() const { return m_row; }
    void setRow(const SidebarModel::Row &row);
    bool isCurrent() const { return m_current; }
    void setCurrent(bool current);
    // Folded: the symbol alone, the title in the tooltip.
    bool isFolded() const { return m_folded; }
    void setFolded(bool folded);

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    SidebarModel::Row m_row;
    bool m_current = false;
    bool m_folded = false;
    bool m_hovering = false;
};

// The user's picture, or their initials, and name; pressing it opens
// "This Computer".
class SidebarUserButton final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit SidebarUserButton(const SidebarFooter &user, QWidget *parent = nullptr);

    const SidebarFooter &user() const { return m_user; }
    // The round picture, `side` pixels square at `scale`.
    static QImage avatar(const SidebarFooter &user, int side, qreal scale);
    // Folded: the picture alone.
    void setFolded(bool folded);

    QSize sizeHint() const override { return {180, 40}; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    SidebarFooter m_user;
    bool m_folded = false;
    bool m_hovering = false;
    QImage m_avatar;
    QString m_avatarKey;
};

// The window's left column: the brand, the sections grouped under headers,
// and at its foot the connection line, when the processor was last sampled
// and the user. Choosing a row sets the model's section; the row of the
// section shown stays highlighted (a process page keeps "Processes").
// In a narrow window it folds to a strip of symbols: no brand, no
// headers, the connection as its dot and the user as the picture; the names
// stay in the tooltips and the accessible names.
class WindowSidebar final : public QWidget
{
    Q_OBJECT

public:
    // The folded strip's width.
    static constexpr int foldedWidth = 52;

    struct Sources
    {
        AlertEngine *alerts = nullptr;
        const ReadingsFeed *readings = nullptr; // the footer's connection and its age, once a beat
        const Clock *clock = nullptr;
    };

    WindowSidebar(Sources sources, MainWindowModel &model, const MachineInfo &machine, QWidget *parent = nullptr);

    const SidebarModel &shown() const { return m_shown; }
    const SidebarFooter &footer() const { return m_footer; }
    QList<SidebarRow *> rows() const { return m_rows; }
    SidebarRow *row(const WindowSection &section) const;
    SidebarUserButton *userButton() const { return m_user; }
    StatusDot *connectionDot() const { return m_connectionDot; }
    void refreshNow();

    bool isFolded() const { return m_folded; }
    void setFolded(bool folded);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void rebuildRows();
    void markCurrent();
    void applyPalette();
    void applyFold();

    Sources m_sources;
    MainWindowModel &m_model;
    const MachineInfo &m_machine;
    SidebarModel m_shown;
    SidebarFooter m_footer;
    QVBoxLayout *m_rowsLayout;
    QList<SidebarRow *> m_rows;
    QList<QLabel *> m_headers;
    bool m_folded = false;
    QWidget *m_brandBar;
    QScrollArea *m_rowsScroll;
    QLayout *m_connectionLayout;
    StatusDot *m_connectionDot;
    FitLabel *m_connection;
    UpdatedLabel *m_updated = nullptr;
    SidebarUserButton *m_user;
    ViewRefresh *m_refresh;
};

} // namespace Orlicat
