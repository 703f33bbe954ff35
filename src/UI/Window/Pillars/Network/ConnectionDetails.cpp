/*
 * Turns the page's network state into labelled texts and shows the connection lines in a widget.
 * The functions in NetworkPageModel take state and return values without touching a widget. The
 * block receives a finished model through setModel(), ignores it when it equals the one shown, and
 * otherwise builds its rows anew; a palette change goes through the same rebuild. A timer that
 * runs between the show and hide events calls the callback given to the constructor, and fresh
 * details reach the block only when its owner calls setModel() again.
 */
#include "UI/Window/Pillars/Network/ConnectionDetails.h"

#include "Core/DisplayText.h"
#include "Core/Format.h"
#include "UI/Popover/SectionBlocks.h"
#include "Kit/ButtonStyles.h"
#include "Kit/ClampedText.h"
#include "Kit/Fonts.h"
#include "Kit/ThemeState.h"
#include "UI/Window/InfoViews.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QTimer>
#include <QVBoxLayout>

namespace Orlicat {

namespace {

const QString dash = QStringLiteral("\u2014");

QString dBm(double value)
{
    return Format::number(value, 0) + QStringLiteral(" dBm");
}

} // namespace

namespace NetworkPageModel {

QList<Stat> connectionStats(const NetworkPageState &state, const QColor &signalColor)
{
    QList<Stat> stats;
    // Both the current metered kind and a session are needed. The kind only opens the branch; the
    // label comes from the session's own kind.
    if (state.meteredKind && state.session) {
        const MeteredSession &session = *state.session;
        const QString since = QLocale().toString(session.startedAt.toLocalTime().time(), QLocale::ShortFormat);
        // Each counter is converted before the addition, so the sum is made in floating point and
        // cannot wrap as an integer sum could.
        const double bytes = double(session.downloadBytes) + double(session.uploadBytes);
        stats.append({label(session.kind), QCoreApplication::translate("ConnectionDetails", "%1 since %2").arg(dataAmount(bytes), since), {}, std::nullopt});
    }
    // With link details present the signal is left out here, because wifiStats() lists it and it
    // would otherwise appear twice.
    if (!state.wifi && state.isConnected && state.wifiRSSI)
        stats.append({QCoreApplication::translate("ConnectionDetails", "Wi-Fi signal"), dBm(*state.wifiRSSI), signalColor, std::nullopt});
    return stats;
}

QList<Stat> wifiStats(const WiFiLink &link, const QColor &signalColor)
{
    // Only the known parts are joined, so no separator is left dangling: channel 36, no band and
    // the width text "80 MHz" give "36 · 80 MHz". With none of the three the figure is a dash.
    QStringList channel;
    if (link.channel)
        channel.append(Format::number(*link.channel, 0));
    if (link.band)
        channel.append(*link.band);
    if (link.channelWidth)
        channel.append(*link.channelWidth);
    QString security = link.security.value_or(dash);
    // The open flag wins over whatever security text the link carries.
    if (link.isOpen)
        security = QCoreApplication::translate("ConnectionDetails", "Open network", "Wi-Fi security value: network without a password");
    return {
        {QCoreApplication::translate("ConnectionDetails", "Wi-Fi signal"), dBm(link.rssi), signalColor, std::nullopt},
        {QCoreApplication::translate("ConnectionDetails", "Noise"), link.noise ? dBm(*link.noise) : dash, {}, std::nullopt},
        {QCoreApplication::translate("ConnectionDetails", "Link rate"), Format::number(link.rate, 0) + QStringLiteral(" Mb/s"), {}, std::nullopt},
        {QCoreApplication::translate("ConnectionDetails", "PHY mode"), link.standard.value_or(dash), {}, std::nullopt},
        {QCoreApplication::translate("ConnectionDetails", "Channel"), channel.isEmpty() ? dash : channel.join(QStringLiteral(" · ")), {}, std::nullopt},
        {QCoreApplication::translate("ConnectionDetails", "Frequency"),
         link.frequencyMHz ? Format::number(*link.frequencyMHz, 0) + QStringLiteral(" MHz") : dash, {}, std::nullopt},
        {QCoreApplication::translate("ConnectionDetails", "Security"), security, {}, std::nullopt},
    };
}

std::optional<QString> publicIPStatusText(const PublicIPState &lookup)
{
    // The order of the checks ranks the reasons: a running check hides both the waiting and the
    // failure text, and waiting hides failure. No text also comes back when none of the flags is
    // set, so an empty result does not prove that an address is known.
    if (!lookup.isEnabled || lookup.ipv4 || lookup.ipv6)
        return std::nullopt;
    if (lookup.isChecking)
        return QCoreApplication::translate("ConnectionDetails", "Checking…");
    if (lookup.waitingForRequest)
        return QCoreApplication::translate("ConnectionDetails", "Not checked on this connection");
    if (lookup.failed)
        return QCoreApplication::translate("ConnectionDetails", "Couldn't check");
    return std::nullopt;
}

ConnectionDetailsModel connectionDetails(const NetworkPageState &state)
{
    ConnectionDetailsModel model;
    model.isConnected = state.isConnected;
    // Offline the model stays without lines, so two offline states compare equal and the block is
    // not rebuilt between them.
    if (!state.isConnected)
        return model;
    // These braces fill kind, label, value, status, button and buttonEnabled by position, so
    // reordering the struct's fields changes what such lists mean.
    if (state.wifiName)
        model.lines.append({ConnectionDetailLine::Kind::detail, QCoreApplication::translate("ConnectionDetails", "Wi-Fi network"), outsideName(*state.wifiName), {}, {}, true});
    const PublicIPState &ip = state.publicIP;
    if (ip.isEnabled) {
        ConnectionDetailLine line;
        line.kind = ConnectionDetailLine::Kind::publicIP;
        line.label = QCoreApplication::translate("ConnectionDetails", "Public IP address");
        // IPv4 takes this line and IPv6 stands in only when there is no IPv4. With both known, the
        // IPv6 address gets a plain line of its own below, without a button.
        line.value = ip.ipv4 ? ip.ipv4 : ip.ipv6;
        if (!line.value)
            line.status = publicIPStatusText(ip);
        line.button = ip.waitingForRequest ? QCoreApplication::translate("ConnectionDetails", "Check now") : QCoreApplication::translate("ConnectionDetails", "Check again");
        // This flag is part of the model's comparison, so the start or end of a check is enough to
        // make setModel() rebuild the rows.
        line.buttonEnabled = !ip.isChecking;
        model.lines.append(line);
        if (ip.ipv4 && ip.ipv6)
            model.lines.append({ConnectionDetailLine::Kind::detail, QCoreApplication::translate("ConnectionDetails", "Public IPv6 address"), *ip.ipv6, {}, {}, true});
    }
    for (const NetworkDetails::Row &row : state.details.rows())
        model.lines.append({ConnectionDetailLine::Kind::detail, row.label, row.value, {}, {}, true});
    return model;
}

} // namespace NetworkPageModel

ConnectionDetailsBlock::ConnectionDetailsBlock(std::function<void()> refreshDetails, QWidget *parent)
    : QWidget(parent)
    , m_refreshDetails(std::move(refreshDetails))
    , m_timer(new QTimer(this))
    , m_lines(new QVBoxLayout)
    , m_offline(new ClampedText(1))
{
    // m_lines and m_offline are created without a parent; adding them to this layout is what hands
    // them to the block.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 12, 20, 12);
    column->setSpacing(6);
    column->addWidget(new SectionLabel(QCoreApplication::translate("ConnectionDetails", "Connection details")));
    column->addSpacing(2);
    m_lines->setContentsMargins(0, 0, 0, 0);
    m_lines->setSpacing(6);
    column->addLayout(m_lines);
    m_offline->setFont(styledFont(TextStyle::callout));
    m_offline->setText(QCoreApplication::translate("ConnectionDetails", "No connection"));
    column->addWidget(m_offline);

    m_timer->setInterval(refreshIntervalMs);
    m_timer->setTimerType(Qt::CoarseTimer);
    // Calling an empty std::function throws, so the check lets the block work without a callback.
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (m_refreshDetails)
            m_refreshDetails();
    });
    // This call also makes the first rebuild, so the layout and the offline label must be ready by
    // now. The default model is offline, which shows "No connection" until setModel() brings
    // something else.
    applyPalette();
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &ConnectionDetailsBlock::applyPalette);
}

void ConnectionDetailsBlock::setModel(const ConnectionDetailsModel &model)
{
    // Without this check, a refresh that brings nothing new would delete the rows, along with a
    // button that may have the focus or be under the pointer.
    if (model == m_model)
        return;
    m_model = model;
    rebuild();
}

QList<std::pair<QString, QString>> ConnectionDetailsBlock::lineTexts() const
{
    return m_texts;
}

void ConnectionDetailsBlock::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The first refresh comes a full interval after the block shows.
    m_timer->start();
}

void ConnectionDetailsBlock::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer->stop();
}

void ConnectionDetailsBlock::rebuild()
{
    // The lines change only when the connection does: rebuilding them is cheap and rare.
    qDeleteAll(m_lineViews);
    // The widgets are gone but their pointers are still in the list; left there, the next rebuild
    // would delete them a second time.
    m_lineViews.clear();
    m_texts.clear();
    // Reset so that checkButton() returns null when the new model has no public address line.
    m_button = nullptr;
    m_offline->setVisible(!m_model.isConnected);
    const Palette &palette = ThemeState::shared().palette();
    for (const ConnectionDetailLine &line : std::as_const(m_model.lines)) {
        if (line.kind == ConnectionDetailLine::Kind::detail) {
            auto *row = new InfoRow(line.label, infoValueLabel(line.value.value_or(QString())), this);
            m_lines->addWidget(row);
            m_lineViews.append(row);
            m_texts.append({line.label, line.value.value_or(QString())});
            continue;
        }
        auto *value = new QWidget;
        auto *parts = new QHBoxLayout(value);
        parts->setContentsMargins(0, 0, 0, 0);
        parts->setSpacing(12);
        // The address comes first, then the status. If both are missing no label is added, and the
        // button starts the line; lineTexts() then reports an empty value.
        const QString shown = line.value.value_or(line.status.value_or(QString()));
        if (!shown.isEmpty()) {
            QLabel *text = infoValueLabel(shown);
            text->setWordWrap(false);
            // The label may not grow past its size hint, so the button follows right after the
            // text and the stretch at the end takes the spare width.
            text->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
            // Only a status text is toned down, an address keeps its normal colour. The colour is
            // fixed at this point, which is why applyPalette() has to rebuild the rows.
            if (!line.value) {
                QPalette colors = text->palette();
                colors.setColor(QPalette::WindowText, palette.secondary);
                text->setPalette(colors);
            }
            parts->addWidget(text);
        }
        m_button = new TextLinkButton(line.button, true);
        m_button->setFont(styledFont(TextStyle::callout));
        m_button->setEnabled(line.buttonEnabled);
        // The click is only passed on as the block's signal; no lookup starts here. Each rebuild
        // makes a new button and so must connect it again.
        connect(m_button, &QAbstractButton::clicked, this, &ConnectionDetailsBlock::checkPublicIPRequested);
        parts->addWidget(m_button);
        parts->addStretch(1);
        auto *row = new InfoRow(line.label, value, this);
        m_lines->addWidget(row);
        m_lineViews.append(row);
        m_texts.append({line.label, shown});
    }
}

void ConnectionDetailsBlock::applyPalette()
{
    m_offline->setColor(ThemeState::shared().palette().secondary);
    rebuild();
}

} // namespace Orlicat
