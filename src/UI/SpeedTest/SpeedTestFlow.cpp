#include "UI/SpeedTest/SpeedTestFlow.h"

#include "Monitors/Network/NetworkMonitor.h"
#include "Monitors/SpeedTest/NDT7.h"
#include "Monitors/SpeedTest/SpeedTestCenter.h"
#include "Monitors/SpeedTest/SpeedVerdict.h"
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

bool askMLabConsent(UserDefaults &defaults)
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
    const std::optional<int> answer = DialogPresenter::current().ask(request);
    if (answer == run) {
        defaults.setValue(SettingsKey::speedTestConsent, true);
        return true;
    }
    if (answer == privacy)
        FormLinks::open(NDT7::privacyURL());
    return false;
}

bool confirmMetered(MeteredKind kind, const std::optional<SpeedTestResult> &last)
{
    const QString title = kind == MeteredKind::hotspot
                              ? QCoreApplication::translate("SpeedTestFlow", "You're on a hotspot")
                              : QCoreApplication::translate("SpeedTestFlow", "Low Data Mode is on for this network");
    //: %1 is an estimate such as "about 700 MB of data, like the last test"
    const QString message = QCoreApplication::translate("SpeedTestFlow", "A speed test uses %1. Run it anyway?")
                                .arg(SpeedTestPlan::estimateText(last, engine));
    return DialogPresenter::current().ask({title, message, {runTest(), cancel()}}) == 0;
}

void begin(NetworkMonitor &network, SpeedTestCenter &center, UserDefaults &defaults)
{
    if (!center.isIdle() || !network.isConnected())
        return;
    if (!defaults.boolValue(SettingsKey::speedTestConsent) && !askMLabConsent(defaults))
        return;
    bool confirmed = false;
    if (const std::optional<MeteredKind> kind = network.meteredKind()) {
        if (!confirmMetered(*kind, center.latest(engine)))
            return;
        confirmed = true;
    }
    // The link may have changed while a question was open: the centre gets it as it is now.
    center.start(engine, network.meteredKind(), confirmed);
}

std::function<void()> starter(NetworkMonitor &network, SpeedTestCenter &center, UserDefaults &defaults)
{
    return [&network, &center, &defaults] { begin(network, center, defaults); };
}

} // namespace Orlicat::SpeedTestFlow
