/*
 * Checks the menu's entries, what triggering them does and where it opens. The menu is built from
 * callbacks, so the tests record calls in a list and change a captured text to see whether the
 * entries follow it.
 */
#include "UI/ContextMenu.h"

#include <QAction>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// Separators become a dash, so order and grouping are compared in one list.
QStringList entries(const QMenu &menu)
{
    QStringList texts;
    for (const QAction *action : menu.actions())
        texts.append(action->isSeparator() ? QStringLiteral("—") : action->text());
    return texts;
}

} // namespace

TEST(ContextMenu, EntriesInOrderAndTheirActions)
{
    QStringList calls;
    QString silence = QStringLiteral("Mute for 1 Hour");
    ContextMenu menu({[&] { calls.append("popover"); }, [&] { calls.append("window"); },
                      [&](QMenu *parent) {
                          // The menu passed in becomes the item's parent and so its owner.
                          auto *item = new QAction(silence, parent);
                          QObject::connect(item, &QAction::triggered, [&] { calls.append(silence); });
                          return QList<QAction *>{item};
                      },
                      [&] { calls.append("quit"); }});

    EXPECT_EQ(entries(menu), (QStringList{"Open Orlicat", "Open Window", "—", "Mute for 1 Hour", "—", "Quit Orlicat"}));
    EXPECT_EQ(menu.actions().last()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Separators are triggered too and must add no call.
    for (QAction *action : menu.actions())
        action->trigger();
    EXPECT_EQ(calls, (QStringList{"popover", "window", "Mute for 1 Hour", "quit"}));

    // The silence items are current each time the menu opens.
    silence = QStringLiteral("Muted until 15:00");
    // Emitting the signal by hand runs the update without showing a menu.
    Q_EMIT menu.aboutToShow();
    EXPECT_EQ(entries(menu)[3], QStringLiteral("Muted until 15:00"));
}

TEST(ContextMenu, WithoutSilenceItems)
{
    ContextMenu menu({});
    EXPECT_EQ(entries(menu), (QStringList{"Open Orlicat", "Open Window", "—", "—", "Quit Orlicat"}));
}

// Opened for the tray item, the menu hangs below it, centred like the popover.
TEST(ContextMenu, OpensBelowTheTrayItem)
{
    ContextMenu menu({});
    const QRect item(400, 0, 24, 24);
    menu.popUpBelow(item);
    ASSERT_TRUE(menu.isVisible());
    // QRect::bottom() is y + height - 1, here 23, so one more gives the first row below the item.
    EXPECT_EQ(menu.pos(), QPoint(item.x() + item.width() / 2 - menu.width() / 2, item.bottom() + 1));
    menu.hide();
}
