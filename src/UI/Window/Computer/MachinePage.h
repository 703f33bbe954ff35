#pragma once

#include "Core/AbandonableQueue.h"
#include "UI/Window/Computer/MachineSummary.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class QTimer;
class QToolButton;

namespace Orlicat {

class AlertEngine;
class Clock;
class DeviceReaders;
class DiagnosticReporter;
class EventStore;
class FitLabel;
class GroupGrid;
class InfoGroup;
class NetworkMonitor;
class ProcessMonitor;
class ReadingsFeed;
class ScreenSource;
class SymbolView;
class TextClipboard;
class ViewRefresh;
class WrappingLabel;

// What the This Computer page reads. A member left null reads as absent,
// which only shortens the page.
struct MachinePageSources
{
    const MachineInfo *info = nullptr;
    NetworkMonitor *network = nullptr; // its details reader: the page's own read
    AlertEngine *alerts = nullptr;
    ProcessMonitor *processes = nullptr;
    EventStore *events = nullptr;
    ScreenSource *screens = nullptr;
    const Clock *clock = nullptr;
    // The beat's figures: space, battery, graphics, link and public addresses.
    const ReadingsFeed *readings = nullptr;
    // Reads the Wi-Fi link and the peripherals; runs off the main thread.
    using LiveReader = QueueWork::OwnedCall<LiveMachineFacts()>;
    LiveReader readLive;
    // When the machine started; read once, off the main thread. None: the kernel's.
    using BootDateReader = QueueWork::OwnedCall<std::optional<QDateTime>()>;
    BootDateReader readBootDate;

    // The machine's own Wi-Fi link, cameras and card readers.
    static LiveReader systemLiveFacts(std::shared_ptr<const DeviceReaders> readers);
};

// The facts of the computer as the page shows them: a hero with its symbol,
// model, a line of chip, memory and system and the copy control, then the
// groups two per row. Applies a snapshot, touching only what changed.
class MachineFactsView final : public QWidget
{
    Q_OBJECT

public:
    explicit MachineFactsView(QWidget *parent = nullptr);

    void setSnapshot(const MachineSnapshot &snapshot);
    // The copy control with its menu (the page fills the menu); the window
    // may move it into its toolbar.
    QToolButton *copyControl() const { return m_copyButton; }
    void setCopied(bool copied);

    QList<InfoGroup *> shownGroups() const;
    QString heroName() const;
    QString heroModelLine() const;

private:
    void applyPalette();
    QWidget *buildHero();

    SymbolView *m_symbol = nullptr;
    FitLabel *m_name = nullptr;
    FitLabel *m_modelLine = nullptr;
    QPointer<QToolButton> m_copyButton; // may move into the window's toolbar
    bool m_copied = false;
    GroupGrid *m_grid = nullptr;
    InfoGroup *m_hardware = nullptr;
    InfoGroup *m_system = nullptr;
    InfoGroup *m_storage = nullptr;
    InfoGroup *m_battery = nullptr;
    InfoGroup *m_displays = nullptr;
    InfoGroup *m_network = nullptr;
    InfoGroup *m_peripherals = nullptr;
    InfoGroup *m_region = nullptr;
    std::optional<bool> m_showsBattery;
};

// The page of the computer's facts: a hero with its symbol, model and a line
// of chip, memory and system, then the facts in groups two per row. Its copy
// control puts the summary or the full diagnostic report, with or without
// identifiers, on the clipboard and says "Copied" for two seconds.
class MachinePage final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int refreshIntervalMs = 5000;
    static constexpr int copiedFeedbackMs = 2000;

    MachinePage(MachinePageSources sources, TextClipboard &clipboard, QWidget *parent = nullptr);
    ~MachinePage() override;

    // The facts now, as the page and the copies read them.
    MachineSnapshot snapshot() const;

    // The copy control with its menu; the window may move it into its toolbar.
    QToolButton *copyControl() const { return m_view->copyControl(); }
    MachineFactsView &view() const { return *m_view; }
    void copy(bool identifiers);
    void copyDiagnostic(bool redactIdentifiers);
    bool isCopied() const { return m_copied; }

    // For tests.
    QList<InfoGroup *> shownGroups() const;
    QString heroName() const;
    QString heroModelLine() const;
    DiagnosticReporter &reporter() const { return *m_reporter; }
    void refreshNow();
    void waitForLiveFacts();
    // The 5-second round runs (only while the page shows).
    bool isRefreshing() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();
    void tick();
    void readLiveFacts();
    void setCopied(bool copied);
    void putOnClipboard(const QString &text);
    QMenu *buildCopyMenu();

    MachinePageSources m_sources;
    TextClipboard &m_clipboard;
    MachineInfo m_info;
    std::optional<QDateTime> m_bootDate;
    LiveMachineFacts m_live;

    MachineFactsView *m_view = nullptr;
    bool m_copied = false;
    QTimer *m_copiedTimer = nullptr;
    QTimer *m_timer = nullptr;
    ViewRefresh *m_refresh = nullptr;
    DiagnosticReporter *m_reporter = nullptr;
    AbandonableQueue m_liveQueue;
    bool m_readingLive = false;
};

} // namespace Orlicat
