#pragma once

#include "UI/Popover/StatusTexts.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QMenu;
class QTimer;

namespace Orlicat {

class Clock;
class FitLabel;
class IconButton;
class ReadingsFeed;
class StatusDot;
class ViewRefresh;
struct Palette;

// The 44-pixel bar at the top of both dashboards: the brand, a connection
// dot and line, and the dashboard's own buttons at the trailing end.
class PopoverHeader final : public QWidget
{
    Q_OBJECT

public:
    struct Model
    {
        QColor dotColor;
        QString line;

        bool operator==(const Model &) const = default;
    };
    // Green and the connection line while connected, else red and "No connection".
    static Model model(const ConnectionFacts &facts, bool showsInterfaceName, const Palette &palette);

    // Shows the connection of each beat's reading; `readings` may be null: the
    // header then shows the facts as set.
    PopoverHeader(const ReadingsFeed *readings, bool showsInterfaceName, QWidget *parent = nullptr);

    // Adds a button after the ones already there.
    void addAction(QWidget *action);
    // Replaces what the header reads (tests and the gallery).
    void setFacts(const ConnectionFacts &facts);

    const Model &shown() const { return m_model; }
    void refreshNow();

private:
    void refresh();

    const ReadingsFeed *m_readings;
    bool m_showsInterfaceName;
    std::optional<ConnectionFacts> m_facts;
    StatusDot *m_dot;
    FitLabel *m_line;
    QHBoxLayout *m_actions;
    Model m_model;
    ViewRefresh *m_refresh;
};

// The "More" button: a symbol that opens a menu at once, built afresh by
// `populate` each time it opens; 24 × 22 with a hover fill, no arrow.
class MoreMenu final : public QToolButton
{
    Q_OBJECT

public:
    explicit MoreMenu(std::function<void(QMenu *)> populate, QWidget *parent = nullptr);

    QMenu *popupMenu() const { return m_menu; }
    // Builds the entries now (the menu does this itself before it shows).
    void rebuild();

    QSize sizeHint() const override { return {24, 22}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void(QMenu *)> m_populate;
    QMenu *m_menu;
    bool m_hovering = false;
};

// The button that opens the main window.
IconButton *makeOpenWindowButton(std::function<void()> action, QWidget *parent = nullptr);

// How long ago the published beat was taken: "Updated 4 s ago"; "Starting…"
// until a beat carries a processor sample. It redraws only at the dates of its
// schedule (each second up to 30 s, then every ten up to 300 s after the
// beat), by one single-shot timer to the next date, and when a beat is published.
class UpdatedLabel final : public QWidget
{
    Q_OBJECT

public:
    // The redraw dates after the newest sample's date: 57 of them; none without a date.
    static QList<QDateTime> ticks(const std::optional<QDateTime> &after);

    UpdatedLabel(const ReadingsFeed &readings, const Clock &clock, QWidget *parent = nullptr);

    QString text() const;
    // The next scheduled redraw; none when the schedule has run out.
    std::optional<QDateTime> nextTick() const { return m_next; }
    void setColor(const QColor &color);
    void setFont(const QFont &font);

private:
    void rebuild();
    void redraw();
    void scheduleNext();
    // When the published beat was taken; none before a beat with a processor sample.
    std::optional<QDateTime> beatTakenAt() const;

    const ReadingsFeed &m_readings;
    const Clock &m_clock;
    FitLabel *m_label;
    QTimer *m_timer;
    QList<QDateTime> m_ticks;
    std::optional<QDateTime> m_next;
};

} // namespace Orlicat
