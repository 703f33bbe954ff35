#include "UI/SpeedTest/SpeedTestFlow.h"

#include "Monitors/SpeedTest/NDT7.h"
#include "Settings/SettingsKey.h"
#include "UI/Preferences/PreferenceBlocks.h"

#include "DialogFakes.h"
#include "fakes/SpeedTest/SpeedTestBench.h"

#include <gtest/gtest.h>

using namespace Orlicat;
using Phase = SpeedTestCenter::Phase;

namespace {

constexpr int runTest = 0;
constexpr int cancel = 1;
constexpr int privacyPolicy = 2;

const QString consentTitle = QStringLiteral("Test your internet speed with M-Lab?");
const QString hotspotTitle = QStringLiteral("You're on a hotspot");
const QString lowDataTitle = QStringLiteral("Low Data Mode is on for this network");

// The flow on a bench, with every question answered by the fake presenter and
// every page that would open in the browser recorded instead.
struct Flow
{
    Flow()
        : opener(FormLinks::setOpener([this](const QUrl &url) {
            opened.append(url);
            return true;
        }))
    {
        // Answers in order; an alert beyond the list is closed without an answer.
        dialogs.alertAnswer = [this](const AlertRequest &) -> std::optional<int> {
            if (answers.isEmpty())
                return std::nullopt;
            return answers.takeFirst();
        };
    }
    ~Flow() { FormLinks::setOpener(opener); }

    void begin() { SpeedTestFlow::begin(bench.network, bench.center, bench.defaults); }
    QStringList titles() const
    {
        QStringList titles;
        for (const AlertRequest &alert : dialogs.alerts)
            titles.append(alert.title);
        return titles;
    }
    bool consented() const { return bench.defaults.boolValue(SettingsKey::speedTestConsent); }
    void giveConsent() { bench.defaults.setValue(SettingsKey::speedTestConsent, true); }
    // Ends a started test so that the next begin finds the centre idle.
    void stopTest() { bench.center.cancel(); }

    SpeedTestBench bench;
    FakeDialogPresenter dialogs;
    DialogPresenter::Scoped installed{dialogs};
    QList<std::optional<int>> answers;
    QList<QUrl> opened;
    FormLinks::Opener opener;
};

SpeedTestResult result(std::optional<SpeedTestEngine> engine, qint64 transferred)
{
    SpeedTestResult r;
    r.date = QDateTime(QDate(2026, 5, 13), QTime(9, 0), Qt::UTC);
    r.downloadBytesPerSecond = 5'000'000;
    r.engine = engine;
    r.transferredBytes = transferred;
    return r;
}

} // namespace

// The consent is asked once: "Run Test" stores it and starts; later starts ask nothing.
TEST(SpeedTestFlow, AsksForConsentOnceAndStartsOnRunTest)
{
    Flow flow;
    flow.answers = {runTest};
    flow.begin();
    ASSERT_EQ(flow.titles(), QStringList{consentTitle});
    const AlertRequest &consent = flow.dialogs.alerts.first();
    EXPECT_EQ(consent.buttons,
              (QStringList{QStringLiteral("Run Test"), QStringLiteral("Cancel"), QStringLiteral("M-Lab Privacy Policy")}));
    EXPECT_TRUE(consent.message.contains(QStringLiteral("including your IP address")));
    EXPECT_TRUE(consent.message.contains(QStringLiteral("only on this computer")));
    EXPECT_TRUE(flow.consented());
    EXPECT_EQ(flow.bench.center.phase(), Phase::locating);

    flow.stopTest();
    flow.begin();
    EXPECT_EQ(flow.dialogs.alerts.size(), 1);
    EXPECT_EQ(flow.bench.center.phase(), Phase::locating);
}

// Declining in any way starts nothing and stores nothing; the privacy answer
// opens M-Lab's page, and the next start asks again.
TEST(SpeedTestFlow, DecliningTheConsentStartsNothing)
{
    const struct
    {
        const char *name;
        std::optional<int> answer;
        bool opensPrivacyPage;
    } cases[] = {
        {"Cancel", cancel, false},
        {"closed", std::nullopt, false},
        {"privacy policy", privacyPolicy, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Flow flow;
        flow.answers = {c.answer};
        flow.begin();
        EXPECT_EQ(flow.titles(), QStringList{consentTitle});
        EXPECT_FALSE(flow.consented());
        EXPECT_TRUE(flow.bench.center.isIdle());
        EXPECT_EQ(flow.opened, c.opensPrivacyPage ? QList<QUrl>{NDT7::privacyURL()} : QList<QUrl>());

        flow.begin();
        EXPECT_EQ(flow.titles(), (QStringList{consentTitle, consentTitle}));
    }
}

// On a metered link every start is confirmed, also after the consent; the
// first start there asks both questions in a row.
TEST(SpeedTestFlow, ConfirmsEveryStartOnAMeteredLink)
{
    Flow flow;
    flow.bench.setLink(true, MeteredKind::hotspot);
    flow.answers = {runTest, cancel};
    flow.begin();
    EXPECT_EQ(flow.titles(), (QStringList{consentTitle, hotspotTitle}));
    EXPECT_TRUE(flow.consented());
    EXPECT_TRUE(flow.bench.center.isIdle());
    const AlertRequest &confirmation = flow.dialogs.alerts.last();
    EXPECT_EQ(confirmation.message,
              QStringLiteral("A speed test uses from 25 MB to more than 1.0 GB of data, depending on the speed. Run it "
                             "anyway?"));
    EXPECT_EQ(confirmation.buttons, (QStringList{QStringLiteral("Run Test"), QStringLiteral("Cancel")}));

    for (int start = 0; start < 2; ++start) {
        flow.answers = {runTest};
        flow.begin();
        EXPECT_EQ(flow.titles().last(), hotspotTitle);
        EXPECT_EQ(flow.bench.center.phase(), Phase::locating);
        flow.stopTest();
    }
    EXPECT_EQ(flow.dialogs.alerts.size(), 4);

    flow.bench.setLink(true, MeteredKind::lowData);
    flow.answers = {cancel};
    flow.begin();
    EXPECT_EQ(flow.titles().last(), lowDataTitle);
    EXPECT_TRUE(flow.bench.center.isIdle());

    // Back on an ordinary link: no question at all.
    flow.bench.setLink(true);
    flow.begin();
    EXPECT_EQ(flow.dialogs.alerts.size(), 5);
    EXPECT_EQ(flow.bench.center.phase(), Phase::locating);
}

// The estimate counts only the newest result of M-Lab (one without an engine
// counts as M-Lab) that recorded its data.
TEST(SpeedTestFlow, TheMeteredEstimateFollowsTheLastMLabTest)
{
    const struct
    {
        const char *name;
        QList<SpeedTestResult> stored;
        QString estimate;
    } cases[] = {
        {"none", {}, QStringLiteral("from 25 MB to more than 1.0 GB of data, depending on the speed")},
        {"M-Lab", {result(SpeedTestEngine::mlab, 700'000'000)},
         QStringLiteral("about 700 MB of data, like the last test")},
        {"no engine", {result(std::nullopt, 1'536'000'000LL)},
         QStringLiteral("about 1.5 GB of data, like the last test")},
        {"the other engine only", {result(SpeedTestEngine::networkQuality, 700'000'000)},
         QStringLiteral("from 25 MB to more than 1.0 GB of data, depending on the speed")},
        {"the other engine newer",
         {result(SpeedTestEngine::networkQuality, 90'000'000), result(SpeedTestEngine::mlab, 300'000'000)},
         QStringLiteral("about 300 MB of data, like the last test")},
        {"nothing recorded", {result(SpeedTestEngine::mlab, 0)},
         QStringLiteral("from 25 MB to more than 1.0 GB of data, depending on the speed")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Flow flow;
        flow.giveConsent();
        flow.bench.store(c.stored);
        flow.bench.setLink(true, MeteredKind::hotspot);
        flow.begin();
        ASSERT_EQ(flow.dialogs.alerts.size(), 1);
        EXPECT_EQ(flow.dialogs.alerts.first().message,
                  QStringLiteral("A speed test uses %1. Run it anyway?").arg(c.estimate));
    }
}

// While a test runs or while offline a start is ignored without a word.
TEST(SpeedTestFlow, IgnoresAStartWhileRunningOrOffline)
{
    Flow flow;
    flow.giveConsent();
    flow.begin();
    ASSERT_EQ(flow.bench.center.phase(), Phase::locating);
    flow.bench.setLink(true, MeteredKind::hotspot);
    flow.begin();
    EXPECT_TRUE(flow.dialogs.alerts.isEmpty());
    flow.stopTest();

    flow.bench.setLink(false);
    flow.begin();
    EXPECT_TRUE(flow.dialogs.alerts.isEmpty());
    EXPECT_TRUE(flow.bench.center.isIdle());
}

// The centre gets the link as it is after the questions: a test confirmed on a
// hotspot that turned ordinary meanwhile is stopped when the link turns metered again.
TEST(SpeedTestFlow, TheCentreGetsTheMeteredKindCurrentAfterTheQuestions)
{
    Flow flow;
    flow.giveConsent();
    flow.bench.setLink(true, MeteredKind::hotspot);
    flow.dialogs.alertAnswer = [&](const AlertRequest &) -> std::optional<int> {
        flow.bench.setLink(true);
        return runTest;
    };
    flow.begin();
    ASSERT_EQ(flow.bench.center.phase(), Phase::locating);
    flow.bench.center.connectionChanged(MeteredKind::hotspot);
    EXPECT_TRUE(flow.bench.center.isIdle());
    EXPECT_EQ(flow.bench.center.failure(), SpeedTestCenter::Failure::metered);

    // Confirmed on a hotspot that stays one: the test goes on.
    flow.dialogs.alertAnswer = [](const AlertRequest &) -> std::optional<int> { return runTest; };
    flow.bench.setLink(true, MeteredKind::hotspot);
    flow.begin();
    ASSERT_EQ(flow.bench.center.phase(), Phase::locating);
    flow.bench.center.connectionChanged(MeteredKind::lowData);
    EXPECT_EQ(flow.bench.center.phase(), Phase::locating);
}
