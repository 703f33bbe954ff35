#include "UI/SpeedTest/SpeedTestFlow.h"

#include "Monitors/Network/NetworkMonitor.h"
#include "Monitors/SpeedTest/NDT7.h"
#include "Monitors/SpeedTest/SpeedTestCenter.h"
#include "Readings/SpeedVerdict.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "UI/Preferences/PreferenceBlocks.h"
#include "UI/Theme/Dialogs.h"

#include <QCoreApplication>

namespace Orlicat::SpeedTestFlow {

namespace {

QString runTest()
{
    return QCoreApplication::translate("SpeedTestFlow", "Run Test");
}

QString cancel()
{
    return QCoreApplication::translate("SpeedTestFlow", "Cancel");
}

} // namespace

void askMLabConsent(UserDefaults &defaults, QObject *context, std::function<void()> agreed)
{
    enum Answer { run, cancelled, privacy };
    const AlertRequest request{
        QCoreApplication::translate("SpeedTestFlow", "Test your internet speed with M-Lab?"),
        QCoreApplication::translate(
            "SpeedTestFlow",
            "The test downloads and then uploads data for about 10 seconds each, to a nearby server of "
            "Measurement Lab (M-Lab), a research project. M-Lab publishes every test as open data, including "
            "your IP address and the time of the test. Orlicat sends nothing else, and keeps the result only on "
            "this computer."),
        {runTest(), cancel(), QCoreApplication::translate("SpeedTestFlow", "M-Lab Privacy Policy")}};
    DialogPresenter::current().ask(request, context,
                                   [&defaults, agreed = std::move(agreed)](std::optional<int> answer) {
                                       if (answer == run) {
                                           defaults.setValue(SettingsKey::speedTestConsent, true);
                                           if (agreed)
                                               agreed();
                                       } else if (answer == privacy) {
                                           FormLinks::open(NDT7::privacyURL());
                                       }
                                   });
}

void confirmMetered(MeteredKind kind, const std::optional<SpeedTestResult> &last, QObject *context,
                    std::function<void()> confirmed)
{
    const QString title = kind == MeteredKind::hotspot
                              ? QCoreApplication::translate("SpeedTestFlow", "You're on a hotspot")
                              : QCoreApplication::translate("SpeedTestFlow", "Low Data Mode is on for this network");
    //: %1 is an estimate such as "about 700 MB of data, like the last test"
    const QString message = QCoreApplication::translate("SpeedTestFlow", "A speed test uses %1. Run it anyway?")
                                .arg(SpeedTestPlan::estimateText(last, engine));
    DialogPresenter::current().ask({title, message, {runTest(), cancel()}}, context,
                                   [confirmed = std::move(confirmed)](std::optional<int> answer) {
                                       if (answer == 0 && confirmed)
                                           confirmed();
                                   });
}

namespace {

// After the consent: the metered question when the link is metered, then the start.
void confirmAndStart(NetworkMonitor &network, SpeedTestCenter &center)
{
    const auto start = [&network, &center](bool confirmed) {
        // A start from elsewhere may have come first while a question was open.
        if (!center.isIdle())
            return;
        // The link may have changed while a question was open: the centre gets it as it is now.
        center.start(engine, network.link().meteredKind(), confirmed);
    };
    if (const std::optional<MeteredKind> kind = network.link().meteredKind())
        confirmMetered(*kind, center.latest(engine), &center, [start] { start(true); });
    else
        start(false);
}

} // namespace

void begin(NetworkMonitor &network, SpeedTestCenter &center, UserDefaults &defaults)
{
    if (!center.isIdle() || !network.link().isConnected())
        return;
    // The questions are about what the program keeps (the consent, the centre's
    // test): they count while the centre lives, not only while the view that asked does.
    if (!defaults.boolValue(SettingsKey::speedTestConsent))
        askMLabConsent(defaults, &center, [&network, &center] { confirmAndStart(network, center); });
    else
        confirmAndStart(network, center);
}

std::function<void()> starter(NetworkMonitor &network, SpeedTestCenter &center, UserDefaults &defaults)
{
    return [&network, &center, &defaults] { begin(network, center, defaults); };
}

} // namespace Orlicat::SpeedTestFlow
