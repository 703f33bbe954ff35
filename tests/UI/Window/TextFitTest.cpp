// Texts in narrow windows: every label shows its whole text, wraps it onto
// the lines it needs, or cuts it with an ellipsis; none is clipped mid-word.

#include "WindowTestFixture.h"

#include "Alerts/AlertEngine.h"
#include "fakes/Alerts/EngineFixture.h"
#include "Kit/ClampedText.h"
#include "Program/ViewWiring.h"
#include "UI/Window/InfoViews.h"
#include "UI/Window/MainWindowController.h"
#include "UI/Window/WindowHeader.h"
#include "UI/Window/WindowShell.h"
#include "support/TestSupport.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace Orlicat;
using Kind = WindowSection::Kind;

namespace {

const QChar ellipsis(0x2026);

bool shown(const QWidget *widget, const QWidget *window)
{
    return widget->isVisibleTo(window) && widget->width() > 0 && widget->height() > 0;
}

// The texts under `window` cut without an ellipsis: a one-line label narrower
// than its text, a wrapping one or a clamped text shorter than its lines.
QStringList cutTexts(QWidget *window)
{
    QStringList cut;
    for (QLabel *label : window->findChildren<QLabel *>()) {
        const QString text = label->text();
        if (!shown(label, window) || text.isEmpty() || label->textFormat() == Qt::RichText || !label->pixmap().isNull())
            continue;
        const QFontMetrics metrics(label->font());
        if (label->wordWrap()) {
            if (label->heightForWidth(label->width()) > label->height() + 1)
                cut.append(QStringLiteral("wrapped \"%1\": %2 px high of %3").arg(text).arg(label->height()).arg(label->heightForWidth(label->width())));
        } else if (!text.endsWith(ellipsis)) {
            const int needed = metrics.boundingRect(QRect(), Qt::AlignLeft, text).width();
            if (needed > label->contentsRect().width())
                cut.append(QStringLiteral("\"%1\": %2 px of %3").arg(text).arg(label->contentsRect().width()).arg(needed));
        }
    }
    for (ClampedText *text : window->findChildren<ClampedText *>()) {
        if (shown(text, window) && !text->text().isEmpty() && text->heightForWidth(text->width()) > text->height() + 1)
            cut.append(QStringLiteral("clamped \"%1\": %2 px high of %3").arg(text->text()).arg(text->height()).arg(text->heightForWidth(text->width())));
    }
    return cut;
}

} // namespace

// The Overview's sentence and the This Computer page at the smallest
// widths a window takes and at a common one, in English and Portuguese: no
// text cut mid-word, and the facts in one column before half a group would cut them.
TEST(TextFit, NarrowWindowsWrapOrEllipsizeTheirTexts)
{
    struct Language
    {
        const char *name;
        QLocale locale;
    };
    const Language languages[] = {{"en", QLocale(QLocale::English, QLocale::UnitedStates)},
                                  {"pt", QLocale(QLocale::Portuguese, QLocale::Brazil)}};
    for (const Language &language : languages) {
        const TestSupport::ScopedLanguage texts(language.locale);
        WindowTest::Stage stage({}, QRect(0, 0, 1920, 1080), [](Application &d) { return standardWindowPages(d, {}); });
        AlertEngine &alerts = *stage.delegate->monitors().alerts;
        PillarStatuses statuses;
        for (const Pillar pillar : {Pillar::network, Pillar::cpu, Pillar::memory, Pillar::disk})
            statuses.insert(pillar, statusOf(pillar, AlertLevel::warning));
        alerts.publish(statuses);
        for (const Kind kind : {Kind::overview, Kind::machine}) {
            stage.controller->show(WindowSection::of(kind));
            MainWindow *window = stage.controller->window();
            ASSERT_NE(window, nullptr);
            for (const int width : {600, 620, 640, 1112}) {
                SCOPED_TRACE(std::string(language.name) + " " + std::to_string(int(kind)) + " at " + std::to_string(width));
                window->resize(width, 760);
                ASSERT_TRUE(TestSupport::drainEvents());
                EXPECT_EQ(cutTexts(window), QStringList()) << qPrintable(cutTexts(window).join(QLatin1Char('\n')));
                if (kind == Kind::machine) {
                    const GroupGrid *grid = window->findChild<GroupGrid *>();
                    ASSERT_NE(grid, nullptr);
                    if (width <= 640) {
                        EXPECT_EQ(grid->columnCount(), 1);
                    }
                }
            }
        }
    }
}
