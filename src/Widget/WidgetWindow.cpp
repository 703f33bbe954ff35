/*
 * Joins the timeline, the mute state and the control answers into one desktop window. Changes to
 * any of them end in refresh, which rebuilds the whole layout from the current entry, hands it to
 * the view and places the two buttons where the layout reserved room. Clicks on the buttons go
 * through the control caller and clicks elsewhere through the route opener. The chosen language is
 * shared state: refresh sets it before it builds any text.
 */
#include "Widget/WidgetWindow.h"

#include "Core/Translations.h"
#include "Kit/ColorDifferentiation.h"
#include "Kit/ButtonStyles.h"
#include "Kit/Symbols.h"
#include "Widget/ControlCaller.h"
#include "Widget/DesktopHints.h"
#include "Widget/ReloadListener.h"
#include "Widget/RouteOpener.h"
#include "Widget/StatusWidgetLayout.h"
#include "Widget/StatusWidgetView.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>

namespace Orlicat {

namespace {

// A control's answer stays this long in place of the freshness line.
constexpr int noticeMs = 10000;
// Used both to size the buttons and to reserve their room in the header: two of them with the
// spacing take 2 × 24 + 2 = 50 by 22 pixels.
constexpr QSize buttonSize(24, 22);
constexpr int buttonSpacing = 2;

QIcon symbolIcon(const QString &name)
{
    // A symbol that can't be rendered gives an empty icon, so the button still works without its
    // picture.
    const std::optional<QImage> image = Symbols::render(name, 2.0);
    return image ? QIcon(QPixmap::fromImage(*image)) : QIcon();
}

QString systemLanguage()
{
    // Keeps the part before the underscore, so "pt_BR" becomes "pt". The "C" locale names no
    // language and falls back to English.
    const QString language = QLocale::system().name().section(u'_', 0, 0);
    return language.isEmpty() || language == u"C" ? QStringLiteral("en") : language;
}

} // namespace

// The services are moved into the member first, so the later initialisers must read m_services and
// not the parameter. The default locale is remembered here, before the first refresh can install
// another language, because the destructor puts it back.
WidgetWindow::WidgetWindow(WidgetFamily family, Services services, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint)
    , m_family(family)
    , m_services(std::move(services))
    , m_texts(m_services.texts ? *m_services.texts
                               : WidgetTranslations::load(QStringLiteral(":/i18n"), QStringLiteral("orlicat")))
    , m_timeline(SnapshotProvider(m_services.read), m_services.now)
    , m_view(new StatusWidgetView(this))
    , m_mute(new IconButton(m_view))
    , m_latency(new IconButton(m_view))
    , m_caller(new ControlCaller(m_services.bus, this))
    , m_reloads(new ReloadListener(m_services.bus, this))
    , m_opener(new RouteOpener(m_services.bus, m_services.program, this))
    , m_previousLocale(QLocale())
{
    // A title of its own: the popover and the main window are "Orlicat" too.
    setWindowTitle(QCoreApplication::translate("WidgetProgram", "Orlicat widget"));
    setFixedSize(widgetSize(family));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    for (IconButton *button : {m_mute, m_latency}) {
        button->setIconSize(QSize(14, 14));
        button->setFocusPolicy(Qt::NoFocus);
        button->resize(buttonSize);
    }
    m_latency->setIcon(symbolIcon(LatencyControl::symbol()));

    // Without a session bus the source stays null, and refresh then treats the setting as off.
    if (m_services.bus) {
        m_differentiation = std::make_unique<PortalHighContrast>(*m_services.bus);
        connect(m_differentiation.get(), &ColorDifferentiationSource::changed, this, &WidgetWindow::refresh);
    }
    m_muteEnds.setSingleShot(true);
    m_muteEnds.setTimerType(Qt::PreciseTimer);
    connect(&m_muteEnds, &QTimer::timeout, this, &WidgetWindow::readMuteValue);
    m_noticeEnds.setSingleShot(true);
    connect(&m_noticeEnds, &QTimer::timeout, this, [this] {
        m_notice.reset();
        refresh();
    });

    // These connections must exist before the first reload below, since it emits entryChanged
    // directly and the window would otherwise keep the placeholder.
    connect(&m_timeline, &TimelinePlayer::entryChanged, this, &WidgetWindow::refresh);
    connect(m_reloads, &ReloadListener::timelinesReloaded, &m_timeline, &TimelinePlayer::reload);
    connect(m_reloads, &ReloadListener::controlsReloaded, this, &WidgetWindow::readMuteValue);
    connect(m_view, &StatusWidgetView::routeActivated, m_opener, &RouteOpener::open);
    connect(m_mute, &QAbstractButton::clicked, this, &WidgetWindow::toggleMute);
    connect(m_latency, &QAbstractButton::clicked, this, &WidgetWindow::testLatency);

    // This already refreshes once, with the placeholder entry; the reload then replaces it with
    // the first real one.
    readMuteValue();
    m_timeline.reload();
}

WidgetWindow::~WidgetWindow()
{
    // The snapshot's language was the program's while the window showed it.
    if (!m_language.isEmpty())
        installTranslations(m_previousLocale);
}

void WidgetWindow::showOnDesktop()
{
    // Forces the native window into being, so that windowHandle() has something to return before
    // the window is shown.
    winId();
    keepOnDesktop(windowHandle());
    show();
}

void WidgetWindow::applyLanguage(const std::optional<WidgetSnapshot> &snapshot)
{
    // The widget speaks the language Orlicat recorded; without a reading, the desktop's.
    const QString language = snapshot && !snapshot->language.isEmpty() ? snapshot->language : systemLanguage();
    // Refresh runs on every change, so translations are installed again only when the language
    // differs.
    if (language == m_language)
        return;
    m_language = language;
    installTranslations(QLocale(language));
}

void WidgetWindow::refresh()
{
    const SnapshotEntry &entry = m_timeline.current();
    // Has to come before the presentation, the layout and the control titles, which would
    // otherwise be built in the previous language.
    applyLanguage(entry.snapshot);
    const WidgetPresentation presentation(entry.snapshot, entry.date, 4, 2, m_texts);
    StatusWidgetLayout::Input input;
    input.family = m_family;
    input.paint = WidgetPaint::fullColor;
    input.differentiateWithoutColor = m_differentiation && m_differentiation->differentiateWithoutColor();
    input.size = QSizeF(widgetSize(m_family));
    input.notice = m_notice;
    input.controls = QSizeF(2 * buttonSize.width() + buttonSpacing, buttonSize.height());
    m_view->setLayout(StatusWidgetLayout::make(presentation, input));

    // The buttons are children of the view, so the layout's coordinates apply to them unchanged.
    // The second starts 24 + 2 = 26 pixels to the right of the first.
    const QPoint controls = m_view->layout().controls.topLeft().toPoint();
    m_mute->move(controls);
    m_latency->move(controls + QPoint(buttonSize.width() + buttonSpacing, 0));

    const QString muteState = MuteControl::valueLabel(m_muteValue.isOn, m_muteValue, QLocale(m_language));
    m_mute->setIcon(symbolIcon(MuteControl::symbol(m_muteValue.isOn)));
    m_mute->setAccessibleName(MuteControl::title());
    m_mute->setAccessibleDescription(muteState);
    m_mute->setToolTip(MuteControl::title() + QLatin1Char('\n') + muteState);
    m_latency->setAccessibleName(LatencyControl::title());
    m_latency->setToolTip(LatencyControl::title());
}

void WidgetWindow::readMuteValue()
{
    // One reading of the clock serves both the value and the delay. A deadline 90 minutes off
    // waits 60, is read again and then waits the remaining 30; one already past fires after 1 ms.
    const QDateTime now = m_services.now();
    m_muteValue = MuteControl::currentValue(m_services.read, now);
    // A mute that ends reads as off at its end, before Orlicat writes again.
    // A deadline further off than any mute (a clock change) is looked at hourly.
    if (m_muteValue.until)
        m_muteEnds.start(std::chrono::milliseconds(std::clamp<qint64>(now.msecsTo(*m_muteValue.until), 1, 3'600'000)));
    else
        m_muteEnds.stop();
    refresh();
}

void WidgetWindow::toggleMute()
{
    // Disabled until the answer arrives, because a second click would ask for the same state
    // again: the request is the opposite of the value last read. Success shows no notice, only a
    // failure does.
    m_mute->setEnabled(false);
    // The toggle changes when Orlicat has written its new state, not before.
    m_caller->setNotificationsMuted(!m_muteValue.isOn, [this](const ControlCaller::Answer &answer) {
        m_mute->setEnabled(true);
        if (!answer.ok)
            showNotice(answer.text);
    });
}

void WidgetWindow::testLatency()
{
    // Stays disabled while a test runs, so tests can't overlap from this button. Unlike the mute,
    // its answer is shown whether it succeeded or not.
    m_latency->setEnabled(false);
    m_caller->testLatency([this](const ControlCaller::Answer &answer) {
        m_latency->setEnabled(true);
        showNotice(answer.text);
    });
}

void WidgetWindow::showNotice(const QString &text)
{
    // An empty answer leaves a notice that is already showing, and its remaining time, alone.
    if (text.isEmpty())
        return;
    m_notice = text;
    // Starting a running timer restarts it, so a newer notice gets its full ten seconds.
    m_noticeEnds.start(noticeMs);
    refresh();
}

void WidgetWindow::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    menu.addAction(tr("Close"), this, &QWidget::close);
    menu.exec(event->globalPos());
}

} // namespace Orlicat
