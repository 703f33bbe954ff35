#include "PreferencesFixture.h"

#include "Settings/SettingsKey.h"
#include "UI/Popover/PopoverPages.h"
#include "UI/Preferences/PreferencesPage.h"

#include "support/TestSupport.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

template <typename Control>
Control *controlNamed(QWidget *root, const QString &name)
{
    for (Control *control : root->findChildren<Control *>()) {
        if (control->accessibleName() == name && control->isVisible())
            return control;
    }
    return nullptr;
}

QAbstractScrollArea *scrollingAround(QWidget *widget)
{
    for (QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(parent))
            return area;
    }
    return nullptr;
}

// One notch of the wheel over the middle of `control` (down: negative),
// sent to the widget the pointer is over, as the window system delivers it.
void wheelOver(QWidget *control, int notches)
{
    const QPoint global = control->mapToGlobal(control->rect().center());
    QWidget *under = QApplication::widgetAt(global);
    ASSERT_NE(under, nullptr);
    QWheelEvent wheel(QPointF(under->mapFromGlobal(global)), QPointF(global), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(under, &wheel);
}

// Brings `control` into the middle of its page's view, with the page still
// able to scroll down from there.
void bringIntoView(QWidget *control)
{
    QAbstractScrollArea *area = scrollingAround(control);
    ASSERT_NE(area, nullptr);
    const QPoint inContent = control->mapTo(area->viewport(), QPoint(0, 0));
    QScrollBar *bar = area->verticalScrollBar();
    bar->setValue(bar->value() + inContent.y() - area->viewport()->height() / 2);
    QApplication::processEvents();
}

struct WheelCase
{
    const char *where;
    std::function<QWidget *(PreferencesFixture &)> open;
};

} // namespace

// The wheel over a slider or a drop-down that has not been focused scrolls the
// settings and changes nothing; once focused (Tab or a click), the control
// takes the wheel. Both the window's page and the popover's screen.
TEST(SettingsWheel, ScrollsThePageUnlessTheControlHasTheFocus)
{
    const QList<WheelCase> cases{
        {"window page",
         [](PreferencesFixture &f) -> QWidget * {
             auto *page = new PreferencesPage(f.context());
             page->resize(760, 560); // inside the offscreen screen
             return page;
         }},
        {"popover screen",
         [](PreferencesFixture &f) -> QWidget * {
             auto *pages = new PopoverPages(f.context());
             pages->show();
             pages->settingsButton()->click();
             return pages;
         }},
    };
    for (const WheelCase &c : cases) {
        SCOPED_TRACE(c.where);
        PreferencesFixture f;
        std::unique_ptr<QWidget> page(c.open(f));
        page->show();
        page->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        UserDefaults &defaults = *f.defaults;

        auto *loss = controlNamed<QSlider>(page.get(), QStringLiteral("Packet loss"));
        auto *data = controlNamed<QComboBox>(page.get(), QStringLiteral("Data per day"));
        ASSERT_NE(loss, nullptr);
        ASSERT_NE(data, nullptr);
        const QVariant lossBefore = defaults.value(SettingsKey::lossLimit);
        const QVariant dataBefore = defaults.value(SettingsKey::dataLimit);
        for (QWidget *control : QList<QWidget *>{loss, data}) {
            SCOPED_TRACE(control->accessibleName().toStdString());
            // A notch of the wheel gives no focus to the control.
            EXPECT_NE(control->focusPolicy() & Qt::WheelFocus, Qt::WheelFocus);
            bringIntoView(control);
            QScrollBar *bar = scrollingAround(control)->verticalScrollBar();
            const int scrolled = bar->value();
            // Down where the page can go down, else up.
            const int notches = scrolled < bar->maximum() ? -1 : 1;
            wheelOver(control, notches);
            EXPECT_NE(bar->value(), scrolled);
            EXPECT_EQ(bar->value() > scrolled, notches < 0);
            EXPECT_FALSE(control->hasFocus());
        }
        EXPECT_EQ(loss->value(), 1); // 2 % sits at the second position
        EXPECT_EQ(defaults.value(SettingsKey::lossLimit), lossBefore);
        EXPECT_EQ(data->currentIndex(), 0);
        EXPECT_EQ(defaults.value(SettingsKey::dataLimit), dataBefore);

        // Focused, the slider takes the wheel and the page stays.
        bringIntoView(loss);
        loss->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(TestSupport::spinUntil([&] { return loss->hasFocus(); }, 5000));
        QScrollBar *bar = scrollingAround(loss)->verticalScrollBar();
        const int scrolled = bar->value();
        wheelOver(loss, -1);
        EXPECT_EQ(bar->value(), scrolled);
        EXPECT_NE(defaults.value(SettingsKey::lossLimit), lossBefore);
    }
}
