#pragma once

#include "Intents/WindowSection.h"
#include "History/ProblemEvent.h"
#include "Settings/SettingsEnums.h"
#include "UI/Popover/ListSection.h"
#include "Kit/Palette.h"

#include <QAbstractButton>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace Orlicat {

class Clock;
class DetailText;
class EventStore;
class HistoryStore;
class StoredSeriesNotifier;
class ViewRefresh;

// One line of the recent-events block.
struct EventRowModel
{
    qint64 id = 0;
    QColor dotColor;
    QString levelLabel;
    QString title;
    QString when;
    QString help;

    bool operator==(const EventRowModel &) const = default;
};

// What the recent-events block shows.
struct EventsSectionModel
{
    bool showsEmpty = false;
    QList<EventRowModel> rows;
    std::optional<QString> summary; // the week's one-line summary, once loaded
    QString summaryHelp;

    bool operator==(const EventsSectionModel &) const = default;

    static constexpr int limit = 3;

    // `events`: open ones first, then the newest finished, as the store lists them.
    static EventsSectionModel make(const QList<ProblemEvent> &events, bool eventsLoaded,
                                   const std::optional<QString> &summary, const QString &summaryHeadline,
                                   const QDateTime &now, const Palette &palette);
};

// The recent-events block of the Advanced dashboard: the last three problems
// (ongoing first) and the week in one line; each line opens its page.
class EventsSection final : public ListSection
{
    Q_OBJECT

public:
    struct Inputs
    {
        QList<ProblemEvent> events;
        bool eventsLoaded = false;
        std::optional<QString> summary;
        QString summaryHeadline;
        QDateTime now;
    };

    // `history` may be null: nothing recorded, nothing loaded.
    EventsSection(HistoryStore *history, const Clock &clock, std::function<void(const WindowSection &)> openSection,
                  QWidget *parent = nullptr);
    ~EventsSection() override;

    void setReader(std::function<Inputs()> read);
    void refreshNow();
    const EventsSectionModel &shown() const { return m_model; }
    QAbstractButton *summaryRow() const;
    QAbstractButton *showAllButton() const;

private:
    class Row;

    Inputs read();
    void refresh();
    void observe(const std::shared_ptr<StoredSeriesNotifier> &entry, std::shared_ptr<StoredSeriesNotifier> &kept);

    HistoryStore *m_history;
    const Clock &m_clock;
    std::function<void(const WindowSection &)> m_openSection;
    std::function<Inputs()> m_read;
    QAbstractButton *m_showAll;
    Row *m_summary;
    EventsSectionModel m_model;
    bool m_applied = false;
    std::shared_ptr<StoredSeriesNotifier> m_recentEntry;
    std::shared_ptr<StoredSeriesNotifier> m_summaryEntry;
    ViewRefresh *m_refresh;
};

} // namespace Orlicat
