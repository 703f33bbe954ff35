// Choices that exclude each other (the alert profile, the time range) are radio
// items in their menus: choosing one by a click unchecks the one before, in the
// menu as the person sees it the next time it opens.

#include "Flows/ProgramFixture.h"

#include "Settings/ProfileStore.h"
#include "Settings/SettingsKey.h"
#include "support/TestSupport.h"

#include <QActionGroup>
#include <QMenu>

#include <gtest/gtest.h>

using namespace Orlicat;
using namespace Orlicat::Flows;

namespace {

// The entries of `menu` named `names`, and whether each is one exclusive group's, checked or not.
struct Choices
{
    QStringList checked;
    bool exclusive = true;
    int found = 0;
};

Choices readChoices(QMenu *menu, const QStringList &names)
{
    Choices choices;
    const QActionGroup *group = nullptr;
    for (QAction *action : menu->actions()) {
        if (!names.contains(entryText(action)))
            continue;
        ++choices.found;
        if (!action->actionGroup() || !action->actionGroup()->isExclusive()
            || (group && action->actionGroup() != group))
            choices.exclusive = false;
        group = action->actionGroup();
        if (action->isChecked())
            choices.checked.append(entryText(action));
    }
    return choices;
}

// Opens the menu of the button named `button` in the popover, reads the
// choices, then clicks `choose` (none: closes the menu).
Choices openAndChoose(Program &program, const QString &button, const QStringList &names, const QString &choose)
{
    Choices choices;
    EXPECT_TRUE(answerMenuOf([&program] { return program.popoverContent(); }, button, [&](QMenu *menu) {
        choices = readChoices(menu, names);
        if (choose.isEmpty() || !clickMenuEntry(menu, choose))
            menu->close();
    })) << button.toStdString();
    settle();
    return choices;
}

} // namespace

TEST(MenuChoicesFlows, TheAlertProfileIsOneRadioChoiceInTheMoreMenu)
{
    Program program;
    ASSERT_TRUE(program.openPopover());
    QStringList names;
    for (const AlertProfile &profile : ProfileStore::profiles(program.delegate->defaults()))
        names.append(profile.name);
    ASSERT_EQ(names.size(), 3);

    Choices before = openAndChoose(program, QStringLiteral("More"), names, names.at(1));
    EXPECT_EQ(before.found, 3);
    EXPECT_TRUE(before.exclusive);
    EXPECT_EQ(before.checked, QStringList{names.at(0)});
    EXPECT_EQ(ProfileStore::activeID(program.delegate->defaults()), AlertProfile::workID);

    if (!program.isPopoverShown()) {
        ASSERT_TRUE(program.openPopover());
    }
    const Choices after = openAndChoose(program, QStringLiteral("More"), names, {});
    EXPECT_TRUE(after.exclusive);
    EXPECT_EQ(after.checked, QStringList{names.at(1)});
}

TEST(MenuChoicesFlows, TheTimeRangeIsOneRadioChoice)
{
    Program program;
    program.setAdvanced(true);
    ASSERT_TRUE(program.openPopover());
    const QStringList ranges{QStringLiteral("1m"), QStringLiteral("5m"), QStringLiteral("1h"), QStringLiteral("24h"),
                             QStringLiteral("7d")};

    const Choices before = openAndChoose(program, QStringLiteral("Time range"), ranges, QStringLiteral("24h"));
    EXPECT_EQ(before.found, 5);
    EXPECT_TRUE(before.exclusive);
    EXPECT_EQ(before.checked.size(), 1);
    EXPECT_EQ(program.delegate->defaults().stringValue(SettingsKey::timeRange), QStringLiteral("24h"));

    if (!program.isPopoverShown()) {
        ASSERT_TRUE(program.openPopover());
    }
    const Choices after = openAndChoose(program, QStringLiteral("Time range"), ranges, {});
    EXPECT_EQ(after.checked, QStringList{QStringLiteral("24h")});
}
