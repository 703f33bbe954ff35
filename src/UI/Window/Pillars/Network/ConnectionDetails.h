#pragma once

#include "UI/Window/Pillars/Network/NetworkPageModel.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QTimer;
class QVBoxLayout;

namespace Orlicat {

class ClampedText;
class TextLinkButton;

// One line of the connection details: a label and its value, or the public
// address with its status and the button that checks it.
struct ConnectionDetailLine
{
    enum class Kind { detail, publicIP };

    Kind kind = Kind::detail;
    QString label;
    std::optional<QString> value;  // publicIP: the address, when known
    std::optional<QString> status; // publicIP without an address: why
    QString button;                // publicIP only
    bool buttonEnabled = true;

    bool operator==(const ConnectionDetailLine &) const = default;
};

// What the "Connection details" section shows.
struct ConnectionDetailsModel
{
    bool isConnected = false;
    QList<ConnectionDetailLine> lines;

    bool operator==(const ConnectionDetailsModel &) const = default;
};

namespace NetworkPageModel {

// The metered session's data and the Wi-Fi signal (when the link details
// do not carry it), appended to the page's row of figures.
QList<Stat> connectionStats(const NetworkPageState &state, const QColor &signalColor);
// Signal, noise, rate, standard, channel, frequency and security of the link.
QList<Stat> wifiStats(const WiFiLink &link, const QColor &signalColor);
// Why no public address shows; none when one does or the lookup is off.
std::optional<QString> publicIPStatusText(const PublicIPState &lookup);
ConnectionDetailsModel connectionDetails(const NetworkPageState &state);

} // namespace NetworkPageModel

// The "Connection details" section. While it is on screen it asks for
// fresh details every 5 seconds; hidden, it asks nothing.
class ConnectionDetailsBlock final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int refreshIntervalMs = 5000;

    explicit ConnectionDetailsBlock(std::function<void()> refreshDetails, QWidget *parent = nullptr);

    void setModel(const ConnectionDetailsModel &model);
    const ConnectionDetailsModel &model() const { return m_model; }

    QTimer *refreshTimer() const { return m_timer; }
    // The public-address button while one shows.
    TextLinkButton *checkButton() const { return m_button; }
    // The shown lines' label and value texts, in order; for tests.
    QList<std::pair<QString, QString>> lineTexts() const;

Q_SIGNALS:
    // The person asked for the public address.
    void checkPublicIPRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void rebuild();
    void applyPalette();

    std::function<void()> m_refreshDetails;
    ConnectionDetailsModel m_model;
    QTimer *m_timer;
    QVBoxLayout *m_lines;
    ClampedText *m_offline;
    QList<QWidget *> m_lineViews;
    TextLinkButton *m_button = nullptr;
    QList<std::pair<QString, QString>> m_texts;
};

} // namespace Orlicat
