/*
 * Checks where the status widget puts its texts, marks, links and controls, for three widget sizes
 * and two languages. Each test takes a fixture snapshot, turns it into a presentation at a fixed
 * instant and lays that out; it then asks the layout for the items of one part, or for the route
 * at a point. Some tests pin exact texts and ids, others check geometric rules over all items.
 * Nothing is painted: the tests read only the computed layout.
 */
#include "Widget/StatusWidgetLayout.h"

#include "fakes/Widget/SnapshotFixtures.h"

#include <QFontInfo>

#include <gtest/gtest.h>

using namespace Orlicat;
using Orlicat::Fakes::SnapshotState;
using Part = WidgetItem::Part;

namespace {

const QDateTime layoutNow = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
const QList<WidgetFamily> families{WidgetFamily::small, WidgetFamily::medium, WidgetFamily::large};
// The room each layout is asked to keep for the buttons; the tests read back where it was placed
// from the layout's own controls rectangle.
const QSizeF controls(50, 22);

// Loaded at the first call and then shared by every presentation, as the texts do not change
// between tests.
const WidgetTranslations &texts()
{
    // The program's compiled translations.
    static const WidgetTranslations loaded = WidgetTranslations::load(QStringLiteral(":/i18n"), QStringLiteral("orlicat"));
    return loaded;
}

// `at` is the instant the widget is looked at. Passing a later one makes the same snapshot an old
// reading without changing the snapshot itself.
WidgetPresentation presentation(const std::optional<WidgetSnapshot> &snapshot, const QDateTime &at = layoutNow)
{
    return WidgetPresentation(snapshot, at, 4, 2, texts());
}

// Lays out at the family's own size. A notice, when given, takes the place of the freshness text.
StatusWidgetLayout laidOut(const WidgetPresentation &p, WidgetFamily family,
                           std::optional<QString> notice = std::nullopt)
{
    StatusWidgetLayout::Input input;
    input.family = family;
    input.size = QSizeF(widgetSize(family));
    input.notice = std::move(notice);
    input.controls = controls;
    return StatusWidgetLayout::make(p, input);
}

// The reading is 30 s old at layoutNow, recent enough for the freshness line to say it was updated
// just now.
WidgetSnapshot snapshot(SnapshotState state, const char *language = "en")
{
    return Fakes::widgetSnapshot(state, QString::fromLatin1(language), layoutNow.addSecs(-30));
}

// Keeps the order of the items, so comparing two id lists checks the order of the rows as well as
// their presence.
QStringList ids(const QList<WidgetItem> &items)
{
    QStringList out;
    for (const WidgetItem &item : items)
        out.append(item.id);
    return out;
}

// The text of the first item alone. Joining its lines with spaces makes the expected sentence
// independent of where it wraps; an empty list gives an empty string, so a lost item fails the
// comparison instead of reading past the end.
QString text(const QList<WidgetItem> &items)
{
    return items.isEmpty() ? QString() : items.first().lines.join(QLatin1Char(' '));
}

} // namespace

TEST(StatusWidgetLayout, WithoutDataOnlyTheInvitationShows)
{
    // No snapshot at all, unlike an outdated one, which still has rows to show.
    const WidgetPresentation p = presentation(std::nullopt);
    for (const WidgetFamily family : families) {
        SCOPED_TRACE(rawValue(family).toStdString());
        const StatusWidgetLayout l = laidOut(p, family);
        EXPECT_TRUE(l.parts(Part::headerMark).isEmpty());
        EXPECT_EQ(text(l.parts(Part::brand)), "Orlicat");
        EXPECT_EQ(text(l.parts(Part::headline)), "Open Orlicat to see your computer here.");
        EXPECT_EQ(text(l.parts(Part::freshness)), "No reading yet");
        for (const Part part : {Part::detail, Part::detailLabel, Part::detailValue, Part::rowMark, Part::rowLabel,
                                Part::rowText, Part::rowSymbol, Part::divider, Part::tip, Part::lastEvent})
            EXPECT_TRUE(l.parts(part).isEmpty()) << int(part);
        EXPECT_TRUE(l.links.isEmpty());
        // Three quarters across is where the medium widget has its row links. Without data there
        // are none, so the point must fall back to the overview.
        EXPECT_EQ(l.routeAt(QPointF(l.size.width() * 0.75, l.size.height() / 2)), WidgetRoute::overview());
        // One column: the controls sit at the widget's trailing edge.
        EXPECT_DOUBLE_EQ(l.controls.right(), l.size.width() - StatusWidgetLayout::padding);
    }
}

TEST(StatusWidgetLayout, TheSmallWidgetShowsTheFirstProblemOrTheFigures)
{
    for (const char *language : {"en", "pt"}) {
        SCOPED_TRACE(language);
        const StatusWidgetLayout warning = laidOut(presentation(snapshot(SnapshotState::warning, language)),
                                                   WidgetFamily::small);
        const QList<WidgetItem> detail = warning.parts(Part::detail);
        // Stops the test here when the count is wrong, since first() must not be called on an
        // empty list.
        ASSERT_EQ(detail.size(), 1);
        EXPECT_EQ(detail.first().id, "cpu");
        EXPECT_TRUE(detail.first().secondary);
        EXPECT_EQ(detail.first().font.pixelSize(), 11);
        EXPECT_LE(detail.first().lines.size(), 2);
        EXPECT_TRUE(warning.parts(Part::detailLabel).isEmpty());
        EXPECT_EQ(warning.parts(Part::headerMark).first().mark->level, SnapshotLevel::warning);

        const StatusWidgetLayout normal = laidOut(presentation(snapshot(SnapshotState::allNormal, language)),
                                                  WidgetFamily::small);
        // The small widget has room for one or the other: a problem's sentence hides the figures,
        // and figures appear only without a problem.
        EXPECT_TRUE(normal.parts(Part::detail).isEmpty());
        const QList<WidgetItem> labels = normal.parts(Part::detailLabel);
        const QList<WidgetItem> values = normal.parts(Part::detailValue);
        EXPECT_EQ(ids(labels), (QStringList{"network", "cpu"}));
        EXPECT_EQ(ids(values), (QStringList{"network", "cpu"}));
        // The figure is the same in both languages; only the labels are translated.
        EXPECT_EQ(values.first().lines, QStringList{"18 ms"});
        // Label at the leading edge, figure at the trailing one, on one line.
        for (qsizetype i = 0; i < values.size(); ++i) {
            EXPECT_DOUBLE_EQ(labels[i].rect.left(), StatusWidgetLayout::padding);
            EXPECT_DOUBLE_EQ(values[i].rect.right(), normal.size.width() - StatusWidgetLayout::padding);
            EXPECT_DOUBLE_EQ(labels[i].rect.top(), values[i].rect.top());
        }
    }
}

TEST(StatusWidgetLayout, TheMediumWidgetListsTheMostSevereRowsAsLinks)
{
    for (const char *language : {"en", "pt"}) {
        SCOPED_TRACE(language);
        const WidgetPresentation p = presentation(snapshot(SnapshotState::critical, language));
        const StatusWidgetLayout l = laidOut(p, WidgetFamily::medium);
        // Battery is the worst pillar here and yet stands last, so the rows are not sorted by
        // severity.
        const QList<WidgetItem> marks = l.parts(Part::rowMark);
        // Every medium row has a mark, normal ones too.
        EXPECT_EQ(ids(marks), (QStringList{"network", "cpu", "memory", "battery"}));
        EXPECT_EQ(ids(l.parts(Part::rowLabel)), ids(marks));
        EXPECT_EQ(ids(l.parts(Part::rowText)), ids(marks));
        const qreal half = l.size.width() / 2;
        for (const WidgetItem &mark : marks)
            EXPECT_GT(mark.rect.left(), half);
        // The labels share one left edge, 16 to the right of the first mark, so they line up
        // whatever the width of each text.
        for (const WidgetItem &label : l.parts(Part::rowLabel))
            EXPECT_DOUBLE_EQ(label.rect.left(), marks.first().rect.left() + 16);
        // A row opens its pillar; elsewhere the widget opens the worst pillar.
        ASSERT_EQ(l.links.size(), 4);
        // Index 3 is the fourth row, battery.
        EXPECT_EQ(l.routeAt(l.links[3].rect.center()), WidgetRoute::pillarRoute("battery"));
        // This point is in the left column, outside the four links. It gives the same route as the
        // battery row because battery is also the worst pillar, which is the widget's fallback.
        EXPECT_EQ(l.routeAt(QPointF(30, 80)), WidgetRoute::pillarRoute("battery"));
        // The controls stay in the left column.
        EXPECT_LT(l.controls.right(), half);
    }
}

TEST(StatusWidgetLayout, TheLargeWidgetShowsEveryRowAndItsNotes)
{
    // Kept as a variable because the steps below take the notes out one after the other and lay it
    // out again each time.
    WidgetSnapshot full = snapshot(SnapshotState::critical);
    const StatusWidgetLayout l = laidOut(presentation(full), WidgetFamily::large);
    EXPECT_EQ(l.parts(Part::rowLabel).size(), 7);
    EXPECT_EQ(l.parts(Part::rowSymbol).size(), 7);
    EXPECT_EQ(l.parts(Part::rowSymbol).first().symbol, "wifi");
    // Only rows above normal carry a mark.
    EXPECT_EQ(ids(l.parts(Part::rowMark)), (QStringList{"cpu", "battery"}));
    // One divider stays in all the cases below; the second belongs to the notes and goes with the
    // last of them.
    EXPECT_EQ(l.parts(Part::divider).size(), 2);
    EXPECT_EQ(text(l.parts(Part::tip)), "Quit Firefox to free the processor.");
    EXPECT_EQ(l.parts(Part::tipSymbol).first().symbol, "lightbulb");
    EXPECT_EQ(l.parts(Part::eventSymbol).first().symbol, "list.bullet.clipboard");
    const WidgetItem event = l.parts(Part::lastEvent).first();
    EXPECT_EQ(l.routeAt(event.rect.center()), WidgetRoute::events());
    // The third row, so the rows of the large widget are links too, next to the link of the last
    // event.
    EXPECT_EQ(l.routeAt(l.parts(Part::rowLabel)[2].rect.center()), WidgetRoute::pillarRoute("memory"));

    // A last event without a tip: the second divider and that note alone.
    full.activeAdvice.reset();
    const StatusWidgetLayout eventOnly = laidOut(presentation(full), WidgetFamily::large);
    EXPECT_EQ(eventOnly.parts(Part::divider).size(), 2);
    EXPECT_TRUE(eventOnly.parts(Part::tip).isEmpty());
    EXPECT_EQ(eventOnly.parts(Part::lastEvent).size(), 1);

    // Neither: no second divider.
    full.lastEventSentence.reset();
    EXPECT_EQ(laidOut(presentation(full), WidgetFamily::large).parts(Part::divider).size(), 1);

    // An outdated reading: quiet marks, no notes.
    const StatusWidgetLayout old = laidOut(presentation(snapshot(SnapshotState::critical), layoutNow.addSecs(3600)),
                                           WidgetFamily::large);
    EXPECT_EQ(old.parts(Part::divider).size(), 1);
    for (const WidgetItem &mark : old.parts(Part::rowMark))
        EXPECT_EQ(mark.mark->ink(), LevelMark::Ink::secondaryColor);
}

// Long Portuguese texts too: every text stays in its limits and inside the
// widget, nothing overlaps, and the freshness line (or a control's notice)
// keeps its place at the bottom.
TEST(StatusWidgetLayout, EveryFamilyFitsItsSizeInEnglishAndPortuguese)
{
    // Two languages, three states, three families, with and without a notice: 36 layouts, each
    // held to the same rules.
    for (const char *language : {"en", "pt"}) {
        for (const SnapshotState state : {SnapshotState::allNormal, SnapshotState::warning, SnapshotState::critical}) {
            for (const WidgetFamily family : families) {
                for (const bool withNotice : {false, true}) {
                    SCOPED_TRACE(testing::Message() << language << " state " << int(state) << " "
                                                    << rawValue(family).toStdString() << " notice " << withNotice);
                    const std::optional<QString> notice =
                        withNotice ? std::optional<QString>(QStringLiteral(
                                         "Latency to 192.0.2.1: 23 ms, no loss. Your connection is metered."))
                                   : std::nullopt;
                    const StatusWidgetLayout l = laidOut(presentation(snapshot(state, language)), family, notice);
                    // The items must stay within this inset. QRectF::contains accepts a rectangle
                    // that touches the edge, so an item that fills the inset exactly still passes.
                    const QRectF inside = QRectF(QPointF(0, 0), l.size).adjusted(15.5, 15.5, -15.5, -15.5);
                    const WidgetItem freshness = l.parts(Part::freshness).first();
                    EXPECT_DOUBLE_EQ(freshness.rect.bottom(), l.size.height() - StatusWidgetLayout::padding);
                    if (withNotice) {
                        // Only the start is compared, because the rest of this long notice may be
                        // shortened to keep to the two lines allowed below.
                        EXPECT_TRUE(freshness.lines.join(' ').startsWith("Latency to"));
                    }
                    EXPECT_LE(freshness.lines.size(), 2);
                    // The headline's limit depends on the family: 3 lines in the small widget, 4
                    // in the medium and 2 in the large.
                    EXPECT_LE(l.parts(Part::headline).first().lines.size(),
                              family == WidgetFamily::small ? 3 : family == WidgetFamily::medium ? 4 : 2);
                    for (qsizetype i = 0; i < l.items.size(); ++i) {
                        const WidgetItem &a = l.items[i];
                        EXPECT_TRUE(inside.contains(a.rect)) << int(a.part) << " " << a.lines.join('|').toStdString();
                        // Touching the controls is allowed: QRectF::intersects is false for
                        // rectangles that share only an edge.
                        EXPECT_FALSE(a.rect.intersects(l.controls)) << int(a.part);
                        // Starting after i compares each pair once and never an item with itself.
                        for (qsizetype j = i + 1; j < l.items.size(); ++j) {
                            const QRectF overlap = a.rect.intersected(l.items[j].rect);
                            EXPECT_TRUE(overlap.width() < 0.5 || overlap.height() < 0.5)
                                << int(a.part) << " and " << int(l.items[j].part);
                        }
                    }
                    EXPECT_FALSE(l.spoken.isEmpty());
                }
            }
        }
    }
}

TEST(StatusWidgetLayout, TheTextsFollowTheSnapshotsLanguage)
{
    // The language comes from the snapshot alone; no locale is set here.
    const StatusWidgetLayout pt = laidOut(presentation(snapshot(SnapshotState::warning, "pt")), WidgetFamily::medium);
    EXPECT_EQ(text(pt.parts(Part::freshness)), "Atualizado agora mesmo");
    EXPECT_EQ(text(pt.parts(Part::headline)), "O processador está ocupado.");
    // Index 1 is the processor's row, second after the network.
    EXPECT_EQ(pt.parts(Part::rowLabel)[1].lines, QStringList{"Processador"});
    EXPECT_TRUE(pt.spoken.contains("Processador: Ocupado"));
}

// The medium widget's rows are read at a glance: a summary too long for its
// column shows its figure whole ("72.0 GB free"), never a phrase cut short.
TEST(StatusWidgetLayout, MediumRowsShowWholeTextsNeverCutOnes)
{
    for (const char *language : {"en", "pt"}) {
        for (const SnapshotState state : {SnapshotState::allNormal, SnapshotState::warning, SnapshotState::critical}) {
            SCOPED_TRACE(testing::Message() << language << " state " << int(state));
            const StatusWidgetLayout l = laidOut(presentation(snapshot(state, language)), WidgetFamily::medium);
            // Without this, a layout with no rows would pass, as the loop below would check
            // nothing.
            ASSERT_FALSE(l.parts(Part::rowText).isEmpty());
            // U+2026 is the ellipsis that marks a shortened text.
            for (const WidgetItem &row : l.parts(Part::rowText))
                EXPECT_FALSE(row.lines.join(' ').endsWith(QChar(0x2026))) << row.lines.join(' ').toStdString();
        }
    }
}

// The large widget's rows and notes fill it: its lower part is not left blank
// above the freshness line.
TEST(StatusWidgetLayout, TheLargeWidgetLeavesNoBlankBelowItsContent)
{
    WidgetSnapshot full = snapshot(SnapshotState::critical);
    // The order matters: the second pass removes the notes from the shared snapshot for good, so
    // the pass with notes has to come first.
    for (const bool withNotes : {true, false}) {
        SCOPED_TRACE(withNotes);
        if (!withNotes) {
            full.activeAdvice.reset();
            full.lastEventSentence.reset();
        }
        const StatusWidgetLayout l = laidOut(presentation(full), WidgetFamily::large);
        const qreal freshnessTop = l.parts(Part::freshness).first().rect.top();
        // Becomes the lowest edge of any item but the freshness line, which is pinned to the
        // bottom and would hide a gap above it. The controls are not among the items and do not
        // count.
        qreal contentBottom = 0;
        for (const WidgetItem &item : l.items) {
            if (item.part != Part::freshness)
                contentBottom = std::max(contentBottom, item.rect.bottom());
        }
        // The limit grows with the widget: at a height of 400 the gap would have to stay under 60.
        EXPECT_LT(freshnessTop - contentBottom, l.size.height() * 0.15);
    }
}
