/*
 * Leads a new user through six pages, each with a picture, a title and a body, and ends by asking
 * for notification permission. The current page number drives everything: setPage() changes it,
 * refresh() rebuilds the picture, texts and buttons from it, and pageChanged is emitted
 * afterwards. The advance button steps forward until the last page, where it sends the permission
 * request and finishes once the answer arrives. Finishing only calls the callback given to the
 * constructor; the view doesn't close itself. The picture and words sit in a scrolling middle that
 * is fitted again whenever the layout changes.
 */
#include "UI/Popover/OnboardingView.h"

#include "UI/Popover/PopoverChrome.h"
#include "UI/Popover/PopoverFit.h"
#include "UI/Theme/AppBrand.h"
#include "Kit/ButtonStyles.h"
#include "Kit/ClampedText.h"
#include "Kit/Fonts.h"
#include "UI/Theme/ScrollIfTall.h"
#include "UI/Theme/SymbolView.h"
#include "Kit/ThemeState.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QApplication>
#include <QShortcut>
#include <QVBoxLayout>

namespace Orlicat {

namespace OnboardingPages {

// The list has six pages in both variants, and buttons() relies on that: it takes index 5 as the
// last page without looking at the list. Adding or removing a page means changing both.
QList<Page> pages(bool inTray)
{
    QList<Page> all{
        {QStringLiteral("gauge.with.dots.needle.50percent"), QCoreApplication::translate("OnboardingView", "Welcome to Orlicat"),
         QCoreApplication::translate("OnboardingView", "A quiet watch over your computer. It shows what matters in plain words and only speaks up when something "
            "is wrong.")},
        {QStringLiteral("wifi"), QCoreApplication::translate("OnboardingView", "Internet"),
         QCoreApplication::translate("OnboardingView", "Checks your connection and tells you if your computer goes offline. Test how fast it responds whenever "
            "you like, or turn on automatic tests in Settings.")},
        {QStringLiteral("cpu"), QCoreApplication::translate("OnboardingView", "Processor"),
         QCoreApplication::translate("OnboardingView", "Shows how busy the processor is and which app is working hardest, so you can tell why the fans spin or "
            "the computer feels slow.")},
        {QStringLiteral("memorychip"), QCoreApplication::translate("OnboardingView", "Memory"),
         QCoreApplication::translate("OnboardingView", "Tracks how much memory apps are using. When it runs out, everything gets slower; Orlicat warns you "
            "before that happens.")},
        {QStringLiteral("internaldrive"), QCoreApplication::translate("OnboardingView", "Disk"),
         QCoreApplication::translate("OnboardingView", "Keeps an eye on free space and disk activity. A nearly full disk is one of the most common reasons a "
            "computer slows down.")},
        {QStringLiteral("menubar.rectangle"), QCoreApplication::translate("OnboardingView", "In the tray"),
         QCoreApplication::translate("OnboardingView", "The icon stays neutral while all is well and changes color when something needs attention. Choose up to "
            "3 indicators in Settings, and switch to Advanced mode for charts and details.")},
    };
    // Only the closing page differs without a tray. It is replaced, not appended, so the count
    // stays at six.
    if (!inTray)
        all.last() = {QStringLiteral("menubar.rectangle"), QCoreApplication::translate("OnboardingView", "In this window"),
                      QCoreApplication::translate("OnboardingView", "Until a tray shows Orlicat, open it from the applications "
                          "menu: this window tells the same, and its sidebar marks what needs attention.")};
    return all;
}

// Chooses the button texts from the page number alone. Page 0 gives Skip and Next without Back;
// page 3 adds Back; page 5 gives "Not now", Back and "Enable notifications", and its advance
// button asks for permission.
Buttons buttons(int page)
{
    const bool last = page >= 5;
    Buttons result;
    result.dismiss = last ? QCoreApplication::translate("OnboardingView", "Not now") : QCoreApplication::translate("OnboardingView", "Skip");
    result.showsBack = page > 0;
    result.advance = last ? QCoreApplication::translate("OnboardingView", "Enable notifications") : QCoreApplication::translate("OnboardingView", "Next");
    result.requestsNotifications = last;
    return result;
}

} // namespace OnboardingPages

// One dot per page, the current one darker.
class PageDots final : public QWidget
{
public:
    explicit PageDots(int count, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_count(count)
    {
        // Dots plus the gaps between them: six pages take 6 * 5 + 5 * 5 = 55 pixels in width and 5
        // in height.
        setFixedSize(count * dot + (count - 1) * spacing, dot);
        // The dots only show the position; a click on them passes to the widget behind.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, qOverload<>(&QWidget::update));
    }

    void setCurrent(int current)
    {
        if (current == m_current)
            return;
        m_current = current;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QColor primary = ThemeState::shared().palette().primary;
        for (int i = 0; i < m_count; ++i) {
            QColor colour = primary;
            // Both states use the palette's primary colour and differ only in opacity, so they
            // follow a theme change with a plain repaint.
            colour.setAlphaF(i == m_current ? 0.7 : 0.15);
            painter.setBrush(colour);
            // Each dot starts 10 pixels after the one before. The sixth covers 50 to 55 and so
            // ends exactly at the fixed width.
            painter.drawEllipse(QRectF(i * (dot + spacing), 0, dot, dot));
        }
    }

private:
    static constexpr int dot = 5;
    static constexpr int spacing = 5;
    int m_count;
    int m_current = 0;
};

OnboardingView::OnboardingView(RequestNotifications requestNotifications, std::function<void()> onFinish,
                               bool showsAppIcon, bool inTray, QWidget *parent)
    : QWidget(parent)
    , m_request(std::move(requestNotifications))
    , m_onFinish(std::move(onFinish))
    , m_showsAppIcon(showsAppIcon)
    , m_pages(OnboardingPages::pages(inTray))
    , m_pictureBox(new QWidget)
    , m_title(new ClampedText(0))
    , m_body(new ClampedText(0))
    , m_dots(new PageDots(int(m_pages.size())))
    , m_dismiss(new TextLinkButton)
    , m_back(new QPushButton)
    , m_advance(new QPushButton)
{
    setObjectName(QStringLiteral("onboarding"));
    setFixedWidth(340);

    // refresh() casts this layout back to QVBoxLayout when it puts in a new picture, so its type
    // has to stay the same.
    auto *pictureLayout = new QVBoxLayout(m_pictureBox);
    pictureLayout->setContentsMargins(0, 0, 0, 0);
    m_title->setFont(styledFont(TextStyle::title3, QFont::DemiBold));
    m_title->setAlignment(Qt::AlignHCenter);
    m_body->setFont(styledFont(TextStyle::callout));
    m_body->setAlignment(Qt::AlignHCenter);
    // Pages of different length keep the layout below still.
    m_body->setMinimumHeight(70);

    // The picture and the words scroll on a screen too short for the page;
    // the dots and the buttons stay in view.
    auto *words = new QWidget;
    words->setObjectName(QStringLiteral("words"));
    auto *content = new QVBoxLayout(words);
    content->setContentsMargins(24, 28, 24, 16);
    content->setSpacing(14);
    content->addWidget(m_pictureBox, 0, Qt::AlignHCenter);
    content->addWidget(m_title);
    content->addWidget(m_body, 0, Qt::AlignTop);

    const QFont buttonFont = styledFont(TextStyle::subheadline);
    for (QAbstractButton *button : {static_cast<QAbstractButton *>(m_dismiss), static_cast<QAbstractButton *>(m_back),
                                    static_cast<QAbstractButton *>(m_advance)})
        button->setFont(buttonFont);
    m_advance->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(14, 10, 14, 10);
    // Its own spacing: the page's layout has none to pass on, and two push
    // buttons must not touch.
    buttons->setSpacing(8);
    buttons->addWidget(m_dismiss);
    buttons->addStretch(1);
    buttons->addWidget(m_back);
    buttons->addWidget(m_advance);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_words = PopoverFit::scrollingMiddle(words);
    layout->addWidget(m_words);
    layout->addWidget(m_dots, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    layout->addWidget(new PopoverDivider(0));
    layout->addLayout(buttons);

    connect(m_dismiss, &QAbstractButton::clicked, this, &OnboardingView::finish);
    connect(m_back, &QAbstractButton::clicked, this, [this] { setPage(m_page - 1); });
    connect(m_advance, &QAbstractButton::clicked, this, &OnboardingView::advance);
    // Covers the main Return key and the one on the keypad. The context limits the shortcuts to
    // times when the focus is in this view or one of its children, and they get the key before a
    // focused button does.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, &OnboardingView::returnPressed);
    }
    // Reapplies the colours refresh() set by hand, without rebuilding the page. The app icon isn't
    // a SymbolView, so the cast gives null and it is left alone.
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, [this] {
        m_body->setColor(ThemeState::shared().palette().secondary);
        if (auto *symbol = qobject_cast<SymbolView *>(m_picture))
            symbol->setColor(ThemeState::shared().palette().accent);
        m_dismiss->update();
    });
    // Called directly, since setPage() returns early for the page that is already current.
    refresh();
}

void OnboardingView::setPage(int page)
{
    // Keeps callers from having to check the ends: with six pages, -1 becomes 0 and 6 becomes 5. A
    // step beyond either end then equals the current page and emits nothing.
    page = std::clamp(page, 0, int(m_pages.size()) - 1);
    if (page == m_page)
        return;
    m_page = page;
    refresh();
    // Comes after refresh(), so a listener that resizes the window finds the new page already laid
    // out.
    emit pageChanged(m_page);
}

void OnboardingView::advance()
{
    // Pages 0 to 4 just step forward; only the last one goes on to the request.
    if (!OnboardingPages::buttons(m_page).requestsNotifications) {
        setPage(m_page + 1);
        return;
    }
    if (m_requesting)
        return;
    // Set before the request goes out, so another press while the answer is pending returns above
    // and doesn't ask twice.
    m_requesting = true;
    // With no way to ask for permission there is no answer to wait for, and the guide ends at
    // once.
    if (!m_request) {
        finish();
        return;
    }
    // Granted or not, the guide is over once the answer arrives.
    QPointer<OnboardingView> self(this);
    // The answer may come after the view has been destroyed. The QPointer is null by then and the
    // answer is dropped, where a captured `this` would dangle.
    m_request([self](bool) {
        if (self)
            self->finish();
    });
}

void OnboardingView::returnPressed()
{
    // Back when the keyboard went to it, else forward: Return never ends the
    // guide for good, so Skip and Not now take a click or Space.
    if (QApplication::focusWidget() == m_back && m_back->isVisible() && m_back->isEnabled()) {
        // Goes through click(), so the key takes the same path as the mouse: the clicked handler
        // and setPage().
        m_back->click();
        return;
    }
    advance();
}

// A focus that is already inside the view is kept when it shows again; only a focus elsewhere, or
// none, moves to the advance button.
void OnboardingView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window's activation would give the focus to the first button of
    // the chain, Skip; the guide's own way is forward.
    if (!isAncestorOf(QApplication::focusWidget()))
        m_advance->setFocus(Qt::OtherFocusReason);
}

void OnboardingView::finish()
{
    if (m_onFinish)
        m_onFinish();
}

// Fills every part that depends on m_page and can run again for the same page, as nothing is
// carried over from the page before.
void OnboardingView::refresh()
{
    const OnboardingPages::Page &page = m_pages.at(m_page);
    const Palette &palette = ThemeState::shared().palette();
    // The picture's class can differ between pages, so it is replaced, not updated. It is deleted
    // at once because the layout is measured further down, when the box should hold just the new
    // picture. The first call finds none to remove.
    if (m_picture) {
        m_pictureBox->layout()->removeWidget(m_picture);
        delete m_picture;
    }
    if (m_page == 0 && m_showsAppIcon) {
        m_picture = new AppIcon(64);
    } else {
        auto *symbol = new SymbolView(page.symbol, 34);
        symbol->setColor(palette.accent);
        m_picture = symbol;
    }
    // Symbols get the same 48 pixels on each page, so the title doesn't jump while stepping
    // through them. Only a first page with the app icon takes 64, the icon's own size.
    m_pictureBox->setFixedHeight(m_page == 0 && m_showsAppIcon ? 64 : 48);
    static_cast<QVBoxLayout *>(m_pictureBox->layout())->addWidget(m_picture, 0, Qt::AlignCenter);

    m_title->setText(page.title);
    m_body->setText(page.body);
    m_body->setColor(palette.secondary);
    m_dots->setCurrent(m_page);

    const OnboardingPages::Buttons buttons = OnboardingPages::buttons(m_page);
    m_dismiss->setText(buttons.dismiss);
    m_back->setText(QCoreApplication::translate("OnboardingView", "Back"));
    m_back->setVisible(buttons.showsBack);
    m_advance->setText(buttons.advance);
    // The style's own margin leaves small text nearly touching the border.
    for (QPushButton *button : {m_back, m_advance})
        button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 24);
    if (m_words) {
        // At once: the window takes its size from this one's as soon as the page changed.
        layout()->activate();
        PopoverFit::fit(*m_words, *layout());
    }
}

// The base class handles the event first, then the scrolling middle is fitted to the updated
// layout. Qt posts LayoutRequest when the layout needs redoing, which covers changes that don't
// come through refresh(). The return value stays that of the base class.
bool OnboardingView::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest && m_words)
        PopoverFit::fit(*m_words, *layout());
    return handled;
}

QAbstractButton *OnboardingView::dismissButton() const
{
    return m_dismiss;
}

QAbstractButton *OnboardingView::backButton() const
{
    return m_back;
}

QAbstractButton *OnboardingView::advanceButton() const
{
    return m_advance;
}

} // namespace Orlicat
