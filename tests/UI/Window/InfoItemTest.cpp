// Fact lines as plain text with and without identifiers, and the views that
// show them: a group's rows and the two-per-row grid.

#include "UI/Window/InfoItem.h"
#include "UI/Window/InfoViews.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// The tests cover fact lines in two forms: as plain text, where private values can be kept,
// replaced or left out, and as widgets. An InfoItem here is a label, a value, a flag that marks it
// as an identifier and an optional redacted text, and two helpers build the plain and the
// identifying kind. The text tests need only sections of such items, while the widget tests put
// them into an InfoGroup, or bare widgets into a GroupGrid, and read back what the children show.
InfoItem plainItem(const QString &label, const QString &value)
{
    return {label, value, false, std::nullopt};
}

// With identifiers left out, the redacted text takes the place of the value; without a redacted
// text the whole line is dropped.
InfoItem identifier(const QString &label, const QString &value, std::optional<QString> redacted = std::nullopt)
{
    return {label, value, true, std::move(redacted)};
}

struct PlainTextCase
{
    const char *name;
    QList<InfoSection> sections;
    bool identifiers;
    QString expected;
};

} // namespace

TEST(InfoItemTest, PlainTextKeepsRedactsOrDropsIdentifierLines)
{
    // Each section meets a different fate when identifiers are off. System loses one of its two
    // lines, Network loses one and has the other redacted, Private loses its only line and with it
    // its heading, and Empty had no lines to begin with.
    const QList<InfoSection> machine{
        {QStringLiteral("System"),
            {plainItem(QStringLiteral("Linux"), QStringLiteral("Debian 12")),
                identifier(QStringLiteral("User"), QStringLiteral("Marta"))}},
        {QStringLiteral("Network"),
            {identifier(QStringLiteral("MAC address"), QStringLiteral("3c:22:fb:a1:b2:c3")),
                identifier(QStringLiteral("VPN"), QStringLiteral("Office"), QStringLiteral("In use"))}},
        {QStringLiteral("Private"), {identifier(QStringLiteral("Serial number"), QStringLiteral("X1"))}},
        {QStringLiteral("Empty"), {}},
    };
    // Headings come out in capitals, with a blank line between sections and no line break after
    // the last line.
    const QList<PlainTextCase> cases{
        {"with identifiers", machine, true,
            QStringLiteral("SYSTEM\nLinux: Debian 12\nUser: Marta\n\nNETWORK\nMAC address: 3c:22:fb:a1:b2:c3\n"
                           "VPN: Office\n\nPRIVATE\nSerial number: X1")},
        {"without identifiers: redacted kept, the rest dropped, empty sections gone", machine, false,
            QStringLiteral("SYSTEM\nLinux: Debian 12\n\nNETWORK\nVPN: In use")},
        {"no sections", {}, false, QString()},
        {"only sections without lines", {{QStringLiteral("A"), {}}, machine[2]}, false, QString()},
    };
    for (const PlainTextCase &c : cases)
        EXPECT_EQ(InfoItem::plainText(c.sections, c.identifiers), c.expected) << c.name;
}

TEST(InfoItemTest, GroupShowsEveryLineIdentifiersIncludedAndUpdatesInPlace)
{
    InfoGroup group(QStringLiteral("Hardware"));
    EXPECT_TRUE(group.valueTexts().isEmpty()); // only the title

    group.setItems({plainItem(QStringLiteral("Model"), QStringLiteral("X1")),
        identifier(QStringLiteral("Serial number"), QStringLiteral("PF3"))});
    EXPECT_EQ(group.valueTexts(), (QStringList{QStringLiteral("X1"), QStringLiteral("PF3")}));
    const auto rows = group.findChildren<InfoRow *>();
    ASSERT_EQ(rows.size(), 2);

    group.setItems({plainItem(QStringLiteral("Model"), QStringLiteral("X2"))});
    EXPECT_EQ(group.valueTexts(), QStringList{QStringLiteral("X2")});
    // The pointer is the one taken before the second setItems: the first row now shows X2 but is
    // still the same widget, so rows are reused and not rebuilt.
    EXPECT_EQ(group.findChildren<InfoRow *>().first(), rows.first());
}

// A value wider than its room is cut with an ellipsis and shows its whole
// text in a tooltip; one that fits shows whole, without a tooltip.
TEST(InfoItemTest, ACutValueEndsInAnEllipsisAndShowsWholeInItsTooltip)
{
    const QString kernel = QStringLiteral("Debian GNU/Linux 12 (bookworm) with Linux 6.18.44-fc-amd64 and more");
    InfoGroup group(QStringLiteral("System"));
    group.setItems({plainItem(QStringLiteral("System"), kernel), plainItem(QStringLiteral("Model"), QStringLiteral("X1"))});
    // Too narrow for the kernel text but with room to spare for X1, so one group shows both
    // outcomes.
    group.resize(340, group.sizeHint().height());
    group.show();
    // The labels get their final width only when the layout has run, and the cut depends on that
    // width.
    QApplication::processEvents();
    const auto rows = group.findChildren<InfoRow *>();
    ASSERT_EQ(rows.size(), 2);
    auto *cut = qobject_cast<QLabel *>(rows.at(0)->value());
    auto *whole = qobject_cast<QLabel *>(rows.at(1)->value());
    ASSERT_TRUE(cut && whole);
    EXPECT_TRUE(cut->text().endsWith(QChar(0x2026))) << cut->text().toStdString();
    // Without its last character, the ellipsis, the text must be an unchanged beginning of the
    // full value.
    EXPECT_TRUE(kernel.startsWith(cut->text().chopped(1)));
    EXPECT_EQ(cut->toolTip(), kernel);
    EXPECT_EQ(cut->height(), QFontMetrics(cut->font()).height()); // one line, nothing cut mid-line
    EXPECT_EQ(whole->text(), QStringLiteral("X1"));
    EXPECT_TRUE(whole->toolTip().isEmpty());
    // The group still reports the full value, not the shortened text on the label.
    EXPECT_EQ(group.valueTexts().first(), kernel);

    // Wide enough again, the value shows whole.
    group.resize(1400, group.height());
    QApplication::processEvents();
    EXPECT_EQ(cut->text(), kernel);
    EXPECT_TRUE(cut->toolTip().isEmpty());
}

TEST(InfoItemTest, GridPairsChildrenAndEndsWithALoneOne)
{
    GroupGrid grid;
    QList<QWidget *> children;
    for (int i = 0; i < 3; ++i)
        children.append(new QWidget);
    grid.setChildren(children);
    EXPECT_EQ(grid.rowCount(), 2);
    // One vertical divider (the lone last child has none) and a rule under each row.
    int vertical = 0;
    int horizontal = 0;
    for (const GridDivider *divider : grid.findChildren<GridDivider *>()) {
        // A fixed horizontal policy means a fixed width, which marks the upright divider between
        // two children; the others are the rules under the rows.
        if (divider->sizePolicy().horizontalPolicy() == QSizePolicy::Fixed)
            ++vertical;
        else
            ++horizontal;
    }
    EXPECT_EQ(vertical, 1);
    EXPECT_EQ(horizontal, 2);

    // Laid out again without the middle child: the others survive.
    grid.setChildren({children[0], children[2]});
    // Runs the events posted by the new layout before the surviving children are looked at.
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.rowCount(), 1);
    // A child sits two levels down, in a holder that belongs to the grid. The third child was
    // alone in the second row and now shares the first.
    EXPECT_EQ(children[2]->parentWidget()->parentWidget(), &grid);
}
