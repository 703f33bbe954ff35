#pragma once

#include "Intents/WidgetBridgeSeam.h"
#include "Intents/WindowSection.h"
#include "Core/AbandonableQueue.h"
#include "Shared/WidgetPublishPolicy.h"
#include "Shared/WidgetSnapshot.h"

#include "History/ProblemEvent.h"

#include <QLocale>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

namespace Orlicat {

struct PillarStatus;
class WidgetReloader;

// The application's publisher for the desktop widget: condenses the alert
// engine's state at each heartbeat, lets the publish policy decide, writes
// the snapshot on its own worker and asks the widget to reload.
class WidgetBridge final : public QObject, public AbstractWidgetBridge
{
    Q_OBJECT

public:
    // `directory` empty: publishing is off for the whole run. `flush`: whether
    // the folder is on a disk the snapshot must reach.
    WidgetBridge(QString directory, std::shared_ptr<WidgetReloader> reloader,
                 SafeFile::Flush flush = SafeFile::Flush::toDisk, QObject *parent = nullptr);
    ~WidgetBridge() override;

    void update(const AlertEngine &alerts, const Values &values, const std::optional<ProblemEvent> &lastEvent,
                const std::optional<QDateTime> &snoozedUntil, const QDateTime &now, bool closing) override;

    // The main-window section of an `orlicat://` address; an unknown pillar
    // gives the overview.
    static std::optional<WindowSection> section(const QUrl &url);
    // The first status that is not normal and has advice to give.
    static std::optional<PillarStatus> advised(const QList<PillarStatus> &statuses);
    // The interface language of this run, such as "en".
    static QString language();
    // The symbol the widget draws beside a pillar's row.
    static QString symbol(const QString &pillarIdentifier);

    // How long the final snapshot at quit may take before it is left behind,
    // unless the quit says otherwise (setQuitWait).
    static constexpr std::chrono::milliseconds quitWait{1000};
    void setQuitWait(std::chrono::milliseconds wait) override { m_quitWait = wait; }

    // Waits until the writes handed over so far have finished (tests).
    void waitUntilIdle();

    const WidgetPublishPolicy &policy() const { return m_policy; }

Q_SIGNALS:
    // A write failed and was scheduled again (main thread).
    void writeFailed(const QString &message);

private:
    struct Work
    {
        WidgetSnapshot snapshot;
        WidgetPublishPolicy::Decision decision;
        bool muteChanged = false;
        bool closing = false;
    };
    // Runs on the worker; the error text when the file was not written.
    static std::optional<QString> publish(const QString &directory, SafeFile::Flush flush, WidgetReloader &reloader,
                                          const Work &work);
    // Back on the main thread after a failed write: schedules it again.
    void failed(const QString &message, const QDateTime &decidedAt, const Work &work,
                const std::optional<QDateTime> &previousReload,
                const std::optional<std::optional<QDateTime>> &previousSnooze);

    // The last event's line; made again only when the event, the language or
    // the day changes ("Today, 14:05" becomes "Yesterday, 14:05"), or after an hour.
    const QString &eventSentence(const ProblemEvent &event, const QDateTime &now);

    struct EventSentence
    {
        ProblemEvent event;
        QLocale locale;
        QDateTime madeAt;
        QDateTime validUntil;
        QString text;
    };
    std::optional<EventSentence> m_eventSentence;
    WidgetPublishPolicy m_policy;
    AbandonableQueue m_queue;
    // Outer empty: nothing seen yet; inner: the deadline seen last, or none.
    std::optional<std::optional<QDateTime>> m_lastSnoozedUntil{std::optional<QDateTime>{}};
    QString m_directory;
    SafeFile::Flush m_flush;
    std::shared_ptr<WidgetReloader> m_reloader;
    bool m_failing = false;
    // The final snapshot did not end in time: nothing more is awaited.
    bool m_stalled = false;
    std::chrono::milliseconds m_quitWait = quitWait;
};

} // namespace Orlicat
