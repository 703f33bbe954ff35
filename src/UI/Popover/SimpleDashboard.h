#pragma once

#include "Alerts/PillarStatus.h"
#include "Intents/WindowSection.h"
#include "Readings/BeatReadings.h"
#include "History/ProblemEvent.h"
#include "Settings/AlertProfile.h"
#include "UI/Charts/Sparkline.h"
#include "UI/Popover/ProcessActions.h"
#include "UI/Popover/SilenceMenu.h"
#include "UI/Popover/StatusTexts.h"
#include "UI/SpeedTest/SpeedTestModels.h"
#include "Kit/Palette.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QVBoxLayout;

namespace Orlicat {

class AdviceLine;
class AlertEngine;
class ClampedText;
class EventStore;
class FitLabel;
class NetworkCommands;
class PopoverHeader;
class ReadingsFeed;
class ScrollIfTall;
class StatusDot;
class StoredSeriesNotifier;
class StatusHeadline;
class SymbolView;
class TextLinkButton;
class ViewRefresh;

// Where the popover's views go and what they do; the popover root fills it
// from the application shell.
struct PopoverActions
{
    std::function<void()> openPreferences;
    // Empty while there is no Advanced dashboard to show.
    std::function<void()> showDetails;
    std::function<void()> openWindow;
    std::function<void(const WindowSection &)> openSection;
    std::function<void()> startSpeedTest;
    // Opens the network page and asks it to trace the route.
    std::function<void()> traceRoute;
    std::function<void()> openSystemMonitor;
    std::function<void()> checkForUpdates;
    // Ends the program through its ordered shutdown.
    std::function<void()> quit;
};

// The shared objects the popover reads; any pointer may be null.
struct PopoverSources
{
    AlertEngine *engine = nullptr;
    // Each beat's figures.
    const ReadingsFeed *readings = nullptr;
    // "Test now", the pings' state and the details' refresh.
    NetworkCommands *network = nullptr;
    EventStore *events = nullptr;
    // The kept histories the trend lines and the Advanced blocks draw.
    const ChartSeries *series = nullptr;
    SilenceControls silence;
    UserDefaults *defaults = nullptr;
    const Clock *clock = nullptr;
    ProcessActions::Environment processActions;
    std::function<bool()> speedTestRunning;
    // The speed tests the Internet row shows and starts; no centre: no speed row.
    SpeedTestSources speedTests;
    bool canCheckForUpdates = false;

    // The latest beat's readings; without a feed, readings of nothing measured yet.
    const BeatReadings &beat() const;
};

// Everything the Simple dashboard shows, read at one moment.
struct SimpleDashboardInputs
{
    ConnectionFacts connection;
    AlertLevel worstLevel = AlertLevel::normal;
    QString overview;
    QList<PillarStatus> statuses; // in pillar order
    double pingInterval = 0;
    bool isMeasuring = false;
    std::optional<QDateTime> lastMeasuredAt;
    QStringList vpns;
    QStringList vpnNames;
    std::optional<ProblemEvent> lastEvent;
    QDateTime now;
    bool showsTrends = true;
    bool speedTestRunning = false;
    bool speedTestRowVisible = false; // a test runs, or a result or failure is there to show
    bool canCheckForUpdates = false;
    bool hasDetails = false; // an Advanced dashboard exists to switch to

    static SimpleDashboardInputs read(const PopoverSources &sources, bool hasDetails);
};

// One pillar row.
struct PillarRowModel
{
    Pillar pillar = Pillar::network;
    QString symbol;
    QString title;
    QString summary;
    AlertLevel level = AlertLevel::normal;
    QColor dotColor;
    QString levelText;
    QColor levelColor;
    std::optional<QString> advice;
    std::optional<AdviceAction> action;
    bool showsTrend = true;
    bool latencyButton = false; // "Test now" under the Internet row
    bool speedTestRow = false;  // the speed-test row under the Internet row
    bool dividerBelow = true;

    bool operator==(const PillarRowModel &) const = default;
};

// The last-problem row: the newest problem, or the way into the history.
struct LastProblemModel
{
    QString title;
    QString line;
    std::optional<QString> when;
    WindowSection target;

    bool operator==(const LastProblemModel &) const = default;
};

// What the Simple dashboard shows below its header.
struct SimpleDashboardModel
{
    QList<PillarRowModel> rows;
    std::optional<QString> vpnText; // the VPN row's sentence; none: no row
    LastProblemModel lastProblem;
    bool showsDetailsButton = false;

    bool operator==(const SimpleDashboardModel &) const = default;
};

// One entry of the dashboard's "More" menu.
struct MoreMenuEntry
{
    enum class Act {
        openWindow, machine, devices, diskSpace, speedTest, events, summary, settings, checkForUpdates,
        showDetails, profile, separator, silence, quit, traceRoute, simpleView, systemMonitor
    };

    Act act = Act::separator;
    QString text;
    bool enabled = true;
    bool checked = false;
    QUuid profile;

    bool operator==(const MoreMenuEntry &) const = default;
};

// The entries of the dashboards' "More" menu: destinations, settings, alert
// profiles, silences and quit. The Advanced dashboard's adds route tracing,
// the Simple view and the system monitor; the Simple one, the details.
class MoreMenuEntries
{
    Q_DECLARE_TR_FUNCTIONS(MoreMenuEntries)

public:
    // What the entries depend on when the menu opens.
    struct State
    {
        bool advanced = false;
        bool isConnected = false;
        bool speedTestRunning = false;
        bool canCheckForUpdates = false;
        bool hasDetails = false;
        QList<AlertProfile> profiles;
        QUuid activeProfile;
    };

    static QList<MoreMenuEntry> of(const State &state);
    // The alert profiles and the active one, as the settings hold them; none without settings.
    static State withProfiles(const UserDefaults *defaults);
};

// Fills `menu` with the entries, each wired to the popover's actions; the
// silence entry stands for the silence menu items.
void populateMoreMenu(QMenu *menu, const QList<MoreMenuEntry> &entries, const PopoverSources &sources,
                      const PopoverActions &actions);

// The row and level words of the Simple dashboard.
namespace SimpleRows {

QString symbol(Pillar pillar);
PillarRowModel pillarRow(const PillarStatus &status, bool showsTrend, const Palette &palette);
// "A VPN is active." or "Connected through Work, Home."
QString vpnText(const QStringList &names);
LastProblemModel lastProblem(const std::optional<ProblemEvent> &event, const QDateTime &now);

} // namespace SimpleRows

// The popover's everyday content: one row per pillar with its level and
// trend line, the silence banner, a VPN row, the last problem, and a footer.
class SimpleDashboard final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int popoverWidth = 340;
    static constexpr int textInset = 44;

    static SimpleDashboardModel model(const SimpleDashboardInputs &inputs, const Palette &palette);
    // The "More" menu: destinations, settings, alert profiles, silences, quit.
    static QList<MoreMenuEntry> menuEntries(const SimpleDashboardInputs &inputs, const QList<AlertProfile> &profiles,
                                            const QUuid &activeProfile);

    SimpleDashboard(PopoverSources sources, PopoverActions actions, QWidget *parent = nullptr);
    ~SimpleDashboard() override;

    // Replaces where the inputs come from (the gallery shows fixed states).
    void setReader(std::function<SimpleDashboardInputs()> read);
    const SimpleDashboardModel &shown() const { return m_model; }
    PopoverHeader *header() const { return m_header; }
    SilenceBanner *banner() const { return m_banner; }
    QWidget *row(Pillar pillar) const;
    // Fills `menu` with the "More" entries of this moment.
    void populateMenu(QMenu *menu);
    void refreshNow();

protected:
    bool event(QEvent *event) override;

private:
    class PillarRow;
    class ClickableRow;

    void refresh();
    // The rows scroll where the popover would not fit its work area beside the header and the footer.
    void fitMiddle();
    void applyRows(const SimpleDashboardModel &model);
    void applyPalette();

    PopoverSources m_sources;
    PopoverActions m_actions;
    std::function<SimpleDashboardInputs()> m_read;
    bool m_customReader = false;
    PopoverHeader *m_header;
    StatusHeadline *m_headline;
    SilenceBanner *m_banner;
    QVBoxLayout *m_rows;
    QHash<Pillar, PillarRow *> m_pillarRows;
    QWidget *m_vpnDivider;
    ClickableRow *m_vpnRow;
    ClickableRow *m_lastRow;
    TextLinkButton *m_detailsButton;
    QWidget *m_footer;
    ScrollIfTall *m_middle = nullptr;
    SimpleDashboardModel m_model;
    std::shared_ptr<StoredSeriesNotifier> m_recentEntry; // keeps the recent-events read observed
    ViewRefresh *m_refresh;
};

} // namespace Orlicat
