#include "Platform/Desktop/FileManager.h"

#include "Platform/BusNameHolder.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>

namespace Orlicat::FileManager {

namespace {

const QString service = QStringLiteral("org.freedesktop.FileManager1");
constexpr int callTimeoutMs = 5000;

// Runs `done` once the call ends, whatever its answer; `context` goes with it.
void whenAnswered(QDBusConnection &bus, const QDBusMessage &call, QObject *context, std::function<void(bool ok)> done)
{
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, callTimeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        done(!watcher->isError());
    });
}

} // namespace

void showItem(QDBusConnection bus, const QString &path, std::function<void(const QUrl &folder)> openFolder)
{
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
    if (!bus.isConnected()) {
        openFolder(folder);
        return;
    }
    // One asking at a time per click, gone with its last answer.
    auto *asking = new QObject;
    const auto fallBack = [asking, folder, openFolder] {
        openFolder(folder);
        asking->deleteLater();
    };
    // The bus may start a file manager first; then the path goes to the
    // holder of the name only when it runs as this user.
    QDBusMessage start = BusNameHolder::busCall(QStringLiteral("StartServiceByName"), service);
    start << uint(0);
    const auto show = [bus, path, asking, fallBack](const BusNameHolder::Verdict &holder) mutable {
        if (!holder.isOwn()) {
            fallBack();
            return;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(
            holder.uniqueName, QStringLiteral("/org/freedesktop/FileManager1"), service, QStringLiteral("ShowItems"));
        call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
        whenAnswered(bus, call, asking, [asking, fallBack](bool shown) {
            if (shown)
                asking->deleteLater();
            else
                fallBack();
        });
    };
    whenAnswered(bus, start, asking, [bus, asking, show](bool) { BusNameHolder::find(bus, service, asking, show); });
}

} // namespace Orlicat::FileManager
