/*
 * Lays out the popover's 44-pixel header row and supplies a menu button, an open-window button and
 * a label telling the age of the latest reading. The header passes feed, palette and fact changes
 * through ViewRefresh, whose callback builds a model and rewrites the dot and text only when it
 * differs from the last. The label runs on its own: a feed change makes a new list of redraw
 * times, and a single-shot timer is armed for the nearest one still ahead until the list runs out.
 */
#include "UI/Popover/PopoverHeader.h"

#include "Core/Clock.h"
#include "Readings/ReadingsFeed.h"
#include "UI/Theme/AppBrand.h"
#include "Kit/ButtonStyles.h"
#include "UI/Theme/FitLabel.h"
#include "Kit/Fonts.h"
#include "UI/Theme/StatusDot.h"
#include "Kit/Symbols.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"
#include "UI/Theme/ViewRefresh.h"

#include <QEvent>
#include <QIcon>
#include <QPixmap>
#include <QHBoxLayout>
#include <QActionGroup>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>

namespace Orlicat {

PopoverHeader::Model PopoverHeader::model(const ConnectionFacts &facts, bool showsInterfaceName,
                                          const Palette &palette)
{
    // The flag goes in twice, the second time inverted, so exactly one of the two label options is
    // on.
    return {facts.isConnected ? palette.green : palette.red,
            StatusTexts::connectionLabel(facts, showsInterfaceName, !showsInterfaceName)};
}

PopoverHeader::PopoverHeader(const ReadingsFeed *readings, bool showsInterfaceName, QWidget *parent)
    : QWidget(parent)
    , m_readings(readings)
    , m_showsInterfaceName(showsInterfaceName)
    , m_dot(new StatusDot)
    , m_line(new FitLabel)
    , m_actions(new QHBoxLayout)
    , m_refresh(new ViewRefresh(this, [this] { refresh(); }))
{
    setFixedHeight(44);
    m_dot->setDiameter(6);
    m_line->setFont(styledFont(TextStyle::subheadline));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 0, 9, 0);
    layout->setSpacing(6);
    layout->addWidget(new AppBrand(false));
    layout->addSpacing(2);
    layout->addWidget(m_dot, 0, Qt::AlignVCenter);
    layout->addWidget(m_line, 1, Qt::AlignVCenter);
    layout->addSpacing(8);
    m_actions->setSpacing(2);
    layout->addLayout(m_actions);
    // Without a feed the header still works, from the facts given to setFacts() or from default
    // ones.
    if (m_readings)
        connect(m_readings, &ReadingsFeed::changed, m_refresh, &ViewRefresh::schedule);
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, m_refresh, &ViewRefresh::schedule);
    refresh();
}

void PopoverHeader::addAction(QWidget *action)
{
    m_actions->addWidget(action, 0, Qt::AlignVCenter);
}

void PopoverHeader::setFacts(const ConnectionFacts &facts)
{
    m_facts = facts;
    m_refresh->schedule();
}

void PopoverHeader::refreshNow()
{
    // Skips the wait of a scheduled refresh; one still pending then finds an equal model and stops
    // early.
    refresh();
}

void PopoverHeader::refresh()
{
    // Facts set by hand win over the feed from then on, even when the feed reports a change.
    const ConnectionFacts facts = m_facts       ? *m_facts
                                  : m_readings ? ConnectionFacts::of(m_readings->current().network)
                                               : ConnectionFacts();
    const Palette &palette = ThemeState::shared().palette();
    const Model next = model(facts, m_showsInterfaceName, palette);
    // Must come before the early return: model() fills in the dot's colour and the text but not
    // this colour, so a palette change could otherwise leave the line in the old one.
    m_line->setColor(palette.secondary);
    if (next == m_model)
        return;
    m_model = next;
    m_dot->setColor(m_model.dotColor);
    m_line->setText(m_model.line);
}

MoreMenu::MoreMenu(std::function<void(QMenu *)> populate, QWidget *parent)
    : QToolButton(parent)
    , m_populate(std::move(populate))
    , m_menu(new QMenu(this))
{
    setPopupMode(QToolButton::InstantPopup);
    setMenu(m_menu);
    setFocusPolicy(Qt::TabFocus);
    setToolTip(tr("More"));
    setAccessibleName(tr("More"));
    // Asks for the hover events from which event() keeps m_hovering.
    setAttribute(Qt::WA_Hover);
    // Built when it opens, so that the entries are current and never doubled.
    connect(m_menu, &QMenu::aboutToShow, this, &MoreMenu::rebuild);
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, qOverload<>(&QWidget::update));
}

void MoreMenu::rebuild()
{
    // clear() deletes the entries the menu owns (reading them afterwards would
    // touch freed memory); their groups go with them.
    m_menu->clear();
    // QMenu::clear() removes actions only, so groups parented to the menu would pile up with each
    // opening.
    qDeleteAll(m_menu->findChildren<QActionGroup *>(Qt::FindDirectChildrenOnly));
    if (m_populate)
        m_populate(m_menu);
}

bool MoreMenu::event(QEvent *event)
{
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) {
        m_hovering = event->type() == QEvent::HoverEnter;
        update();
    }
    return QToolButton::event(event);
}

void MoreMenu::paintEvent(QPaintEvent *)
{
    const Palette &palette = ThemeState::shared().palette();
    const IconButtonStyle::Look look = IconButtonStyle::look(m_hovering, isDown(), isEnabled(), palette);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(look.opacity);
    // Centred whatever the button's size: in a 30 by 30 button the frame starts at (3, 4) and the
    // 14-pixel glyph at (8, 8).
    const QRectF frame(QRectF(rect()).center() - QPointF(12, 11), QSizeF(24, 22));
    if (look.background.alpha() > 0) {
        QPainterPath shape;
        shape.addRoundedRect(frame, 5, 5);
        painter.fillPath(shape, look.background);
    }
    Symbols::paint(painter, QStringLiteral("ellipsis.circle"), QRectF(frame.center() - QPointF(7, 7), QSizeF(14, 14)),
                   look.foreground);
}

IconButton *makeOpenWindowButton(std::function<void()> action, QWidget *parent)
{
    auto *button = new IconButton(parent);
    if (const std::optional<QImage> glyph = Symbols::render(QStringLiteral("macwindow"), 2))
        button->setIcon(QIcon(QPixmap::fromImage(*glyph)));
    button->setIconSize(QSize(15, 12));
    button->setToolTip(PopoverHeader::tr("Open Window"));
    button->setAccessibleName(PopoverHeader::tr("Open Window"));
    QObject::connect(button, &QAbstractButton::clicked, button, [action = std::move(action)] {
        // Calling an empty std::function would throw, so a button made without an action does
        // nothing.
        if (action)
            action();
    });
    return button;
}

// Gives 57 times, one a second up to 30 s and then one every 10 s up to 300 s; offset 40 falls
// 40.5 s after the reading.
QList<QDateTime> UpdatedLabel::ticks(const std::optional<QDateTime> &after)
{
    QList<QDateTime> dates;
    if (!after)
        return dates;
    QList<int> offsets;
    for (int s = 1; s <= 30; ++s)
        offsets.append(s);
    for (int s = 40; s <= 300; s += 10)
        offsets.append(s);
    for (const int offset : offsets)
        dates.append(after->addMSecs(qint64(offset) * 1000 + 500));
    return dates;
}

UpdatedLabel::UpdatedLabel(const ReadingsFeed &readings, const Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_readings(readings)
    , m_clock(clock)
    , m_label(new FitLabel)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, [this] {
        redraw();
        scheduleNext();
    });
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    connect(&m_readings, &ReadingsFeed::changed, this, &UpdatedLabel::rebuild);
    rebuild();
}

QString UpdatedLabel::text() const
{
    return m_label->text();
}

void UpdatedLabel::setColor(const QColor &color)
{
    m_label->setColor(color);
}

void UpdatedLabel::setFont(const QFont &font)
{
    m_label->setFont(font);
}

void UpdatedLabel::rebuild()
{
    m_ticks = ticks(beatTakenAt());
    redraw();
    scheduleNext();
}

void UpdatedLabel::redraw()
{
    m_label->setText(StatusTexts::updatedLabel(beatTakenAt(), m_clock.now()));
}

std::optional<QDateTime> UpdatedLabel::beatTakenAt() const
{
    const BeatReadings &beat = m_readings.current();
    // Without a time there are no ticks, so the timer rests until the feed changes again.
    if (!beat.cpu.hasReading || !beat.takenAt.isValid())
        return std::nullopt;
    return beat.takenAt;
}

void UpdatedLabel::scheduleNext()
{
    const QDateTime now = m_clock.now();
    // Drops every tick already passed, so a late timer causes one redraw and no burst. At 12.2 s
    // the ticks up to 11.5 s go, and the timer is set for 300 ms.
    while (!m_ticks.isEmpty() && m_ticks.first() <= now)
        m_ticks.removeFirst();
    m_timer->stop();
    if (m_ticks.isEmpty()) {
        m_next.reset();
        return;
    }
    m_next = m_ticks.first();
    // The cap lies above the last tick at 300.5 s, so it matters only when the clock reads earlier
    // than the reading's time. The timer then fires before the tick is due, and this method keeps
    // that tick and arms again.
    m_timer->start(int(std::clamp<qint64>(now.msecsTo(*m_next), 0, 301'000)));
}

} // namespace Orlicat
