/*
 * Gives an UpdateCenter a factory that makes a fake updater, then checks when an updater comes
 * into being and how the switch for automatic checks follows it. Each centre is started before
 * anything is asked of it. With no updater it answers false whatever it is told; with one, the
 * tests compare its answers with the fake's own flag and counter.
 */
#include "App/UpdateCenter.h"

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// An updater that may refuse to check automatically.
class FakeUpdater final : public Updater
{
public:
    explicit FakeUpdater(bool refuses)
        : m_refuses(refuses)
    {
    }
    bool automaticallyChecks() const override { return m_on; }
    // A refusal is silent: asked for true, a refusing updater ends with m_on false, and only
    // automaticallyChecks() tells.
    void setAutomaticallyChecks(bool on) override { m_on = on && !m_refuses; }
    void checkForUpdates() override { ++checks; }

    int checks = 0;

private:
    bool m_refuses;
    bool m_on = true;
};

} // namespace

TEST(UpdateCenter, NoUpdaterOutsideAnInstalledPackageOrOnThisSystem)
{
    int made = 0;
    // The factory could deliver a working updater, so a count still at 0 shows that the first
    // argument alone ruled it out.
    UpdateCenter fromBuildFolder(false, [&made] {
        ++made;
        return std::make_unique<FakeUpdater>(false);
    });
    fromBuildFolder.start();
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(fromBuildFolder.canCheckForUpdates());
    fromBuildFolder.setChecksAutomatically(true);
    EXPECT_FALSE(fromBuildFolder.checksAutomatically());

    // Installed: the system's packages bring updates, so there is no updater either.
    UpdateCenter packaged(true, &UpdateCenter::systemUpdater);
    packaged.start();
    EXPECT_FALSE(packaged.canCheckForUpdates());
    packaged.setChecksAutomatically(true);
    EXPECT_FALSE(packaged.checksAutomatically());
    packaged.checkForUpdates(); // nothing to ask
}

TEST(UpdateCenter, MirrorsTheUpdatersFlag)
{
    int made = 0;
    FakeUpdater *updater = nullptr;
    UpdateCenter center(true, [&] {
        ++made;
        auto made_ = std::make_unique<FakeUpdater>(false);
        // Ownership goes on to the centre; this pointer only observes and is good no longer than
        // the updater lives.
        updater = made_.get();
        return made_;
    });
    center.start();
    center.start();
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(center.canCheckForUpdates());
    EXPECT_TRUE(center.checksAutomatically());
    center.setChecksAutomatically(false);
    EXPECT_FALSE(center.checksAutomatically());
    EXPECT_FALSE(updater->automaticallyChecks());
    center.setChecksAutomatically(false);
    EXPECT_FALSE(center.checksAutomatically());
    center.checkForUpdates();
    EXPECT_EQ(updater->checks, 1);

    // An updater that refuses: the switch reads what it reports.
    UpdateCenter refusing(true, [] { return std::make_unique<FakeUpdater>(true); });
    refusing.start();
    // The fake begins with its flag on, so the false read below comes from this call: true &&
    // !true.
    refusing.setChecksAutomatically(true);
    EXPECT_FALSE(refusing.checksAutomatically());
}
