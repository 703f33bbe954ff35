#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace Orlicat {

// What the widget's controls ask of the running application. Main thread.
class ControlHost : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Mutes notifications for one hour, or ends the mute; the resulting state
    // as a sentence.
    virtual QString setNotificationsMuted(bool muted) = 0;
    // Runs the on-demand latency test and hands `done` the sentence to show;
    // offline, unanswered and timed-out tests are sentences too. The wait
    // lives in `context`: deleting it ends the wait without an answer.
    virtual void testLatency(QObject *context, std::function<void(const QString &)> done) = 0;
    // Writes the settings changed so far to disk and hands `done` the sentence
    // to answer instead of success when they could not be saved, or not in
    // time. Dropped when `context` goes first.
    virtual void saveSettings(QObject *context, std::function<void(const std::optional<QString> &failure)> done)
    {
        Q_UNUSED(context);
        done(std::nullopt);
    }
};

// Where the control service finds the host; held weakly, the application owns it.
class ControlHostRegistry
{
public:
    static ControlHost *host() { return slot(); }
    static void setHost(ControlHost *host) { slot() = host; }

private:
    static QPointer<ControlHost> &slot()
    {
        static QPointer<ControlHost> host;
        return host;
    }
};

} // namespace Orlicat
