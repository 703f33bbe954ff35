#pragma once

#include "Intents/ControlHost.h"

#include <QList>
#include <QTimer>

namespace Orlicat::Fakes {

// Answers the widget controls' verbs and remembers what it was asked.
class FakeControlHost final : public ControlHost
{
public:
    static constexpr auto latencyAnswer = "Latency to 192.0.2.1: 12 ms.";

    QList<bool> muted;

    QString setNotificationsMuted(bool value) override
    {
        muted.append(value);
        return value ? QStringLiteral("muted") : QStringLiteral("on");
    }
    void testLatency(QObject *context, std::function<void(const QString &)> done) override
    {
        // Answers later, while the event loop runs.
        QTimer::singleShot(50, context, [done] { done(QString::fromLatin1(latencyAnswer)); });
    }
};

} // namespace Orlicat::Fakes
