#include "UI/Theme/Accessibility.h"
#include "UI/Theme/ScrollIfTall.h"

#include "support/TestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// Content of blocks of the given heights, each marked as a break.
QWidget *blocks(const QList<int> &heights)
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const int height : heights) {
        auto *block = new QWidget;
        block->setFixedHeight(height);
        scrollBreak(block);
        layout->addWidget(block);
    }
    content->setFixedWidth(340);
    return content;
}

// A screen whose available height leaves `maxHeight` after the 40-pixel margin.
ScrollIfTall::ScreenHeight screenFor(qreal maxHeight)
{
    return [maxHeight](const QWidget &) { return std::optional<qreal>(maxHeight + 40); };
}

void shown(QWidget &widget)
{
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    widget.show();
    TestSupport::drainEvents();
}

} // namespace

TEST(ScrollIfTall, CutsAtTheLowestBreakThatFits)
{
    struct Case
    {
        qreal content;
        QList<qreal> breaks;
        qreal maxHeight;
        qreal expected;
    };
    const Case cases[] = {
        {600, {180, 420, 600}, 600, 600}, // exactly as tall as allowed: no cut
        {300, {180}, 600, 300},           // fits
        {900, {180, 420, 700}, 600, 420}, // the last break above the cut
        {900, {700, 800}, 600, 600},      // every break lies lower
        {900, {}, 600, 600},              // no breaks
        {900, {420, 180, 600}, 600, 600}, // a break exactly at the cut, out of order
    };
    for (const Case &c : cases)
        EXPECT_EQ(scrollIfTallHeight(c.content, c.breaks, c.maxHeight), c.expected) << c.content << " " << c.maxHeight;
}

TEST(ScrollIfTall, AllowedHeightLeavesTheReserveButNeverLessThan240)
{
    EXPECT_EQ(scrollIfTallMaxHeight(1080, 94), 1080 - 40 - 94);
    EXPECT_EQ(scrollIfTallMaxHeight(300, 100), 240);
    EXPECT_EQ(scrollIfTallMaxHeight(std::nullopt, 0), 760);
    EXPECT_EQ(scrollIfTallMaxHeight(std::nullopt, 600), 240);
}

TEST(ScrollIfTall, TallContentScrollsInAViewCutAtABlocksEdge)
{
    // Breaks at 180, 420, 700 and 900; 600 allowed.
    ScrollIfTall container(blocks({180, 240, 280, 200}), 0, nullptr, screenFor(600));
    shown(container);
    EXPECT_EQ(container.contentHeight(), 900);
    EXPECT_EQ(container.breaks(), (QList<qreal>{180, 420, 700, 900}));
    EXPECT_EQ(container.height(), 420);
    EXPECT_EQ(container.scrollArea()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_TRUE(container.hasMoreBelow());

    // Within a pixel of the end the chevron goes; a little higher it is back.
    QScrollBar *bar = container.scrollArea()->verticalScrollBar();
    const int end = bar->maximum();
    bar->setValue(end - 1);
    EXPECT_FALSE(container.hasMoreBelow());
    bar->setValue(end);
    EXPECT_FALSE(container.hasMoreBelow());
    bar->setValue(end - 2);
    EXPECT_TRUE(container.hasMoreBelow());
    bar->setValue(0);
    EXPECT_TRUE(container.hasMoreBelow());
}

TEST(ScrollIfTall, ContentThatFitsNeitherScrollsNorShowsTheChevron)
{
    ScrollIfTall container(blocks({300, 300}), 0, nullptr, screenFor(600));
    shown(container);
    EXPECT_EQ(container.height(), 600);
    EXPECT_EQ(container.scrollArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(container.hasMoreBelow());

    // A larger reserve on the same screen makes it scroll.
    container.setReserved(200);
    EXPECT_EQ(container.height(), 300);
    EXPECT_EQ(container.scrollArea()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_TRUE(container.hasMoreBelow());
}

TEST(ScrollIfTall, TheChevronTakesNoClicksAndIsNotRead)
{
    ScrollIfTall container(blocks({400, 400}), 0, nullptr, screenFor(500));
    shown(container);
    ASSERT_TRUE(container.hasMoreBelow());
    QWidget *chevron = container.chevron();
    EXPECT_TRUE(chevron->testAttribute(Qt::WA_TransparentForMouseEvents));
    // What lies under the chevron is the content, which gets the click.
    const QPoint centre = chevron->geometry().center();
    QWidget *hit = container.childAt(centre);
    ASSERT_NE(hit, nullptr);
    EXPECT_NE(hit, chevron);
    EXPECT_TRUE(container.content()->isAncestorOf(hit) || hit == container.content());

    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(chevron);
    ASSERT_NE(spoken, nullptr);
    EXPECT_TRUE(spoken->state().invisible);
    EXPECT_TRUE(Accessibility::isHidden(chevron));
}

TEST(ScrollIfTall, FollowsContentThatGrows)
{
    QWidget *content = blocks({200});
    ScrollIfTall container(content, 0, nullptr, screenFor(600));
    shown(container);
    EXPECT_EQ(container.height(), 200);
    auto *more = new QWidget;
    more->setFixedHeight(700);
    scrollBreak(more);
    content->layout()->addWidget(more);
    // Breaks at 200 and 900 now: the view keeps 200 and scrolls.
    EXPECT_TRUE(TestSupport::spinUntil(
        [&] { return container.scrollArea()->verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded; }, 2000));
    EXPECT_EQ(container.contentHeight(), 900);
    EXPECT_EQ(container.height(), 200);
    EXPECT_TRUE(container.hasMoreBelow());
}
