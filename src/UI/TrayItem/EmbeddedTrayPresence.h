#pragma once

#include <QAbstractNativeEventFilter>

#include <functional>
#include <optional>

namespace Orlicat {

// Whether the desktop has an embedding (XEmbed) tray, asked of the X server
// once and then again only after the server told of a change: a tray that
// starts announces itself to every client (a client message on the root
// window), and one that ends destroys its window (Qt follows it, so its
// destruction reaches this program). Main thread.
class EmbeddedTrayPresence final : public QAbstractNativeEventFilter
{
public:
    // `ask`: the round trip (Qt's answer by default).
    explicit EmbeddedTrayPresence(std::function<bool()> ask = {});
    ~EmbeddedTrayPresence() override;
    EmbeddedTrayPresence(const EmbeddedTrayPresence &) = delete;
    EmbeddedTrayPresence &operator=(const EmbeddedTrayPresence &) = delete;

    // Starts listening to the X server's events; until then every look asks.
    void listen();
    bool isAvailable();

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    std::function<bool()> m_ask;
    std::optional<bool> m_known;
    bool m_listening = false;
};

} // namespace Orlicat
