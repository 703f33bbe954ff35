#include "UI/Popover/PopoverWindow.h"

#include "UI/Platform/TaskListHints.h"
#include "UI/Platform/WindowActivation.h"
#include "UI/Theme/ScrollIfTall.h"

#include "Kit/FocusRing.h"

#include "Alerts/Pillar.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace Orlicat {

QPoint popoverOrigin(const QRect &anchor, const QSize &size, const QRect &available, const QPoint &pointer)
{
    const bool known = anchor.isValid() && !anchor.isEmpty();
    const int centreX = known ? anchor.x() + anchor.width() / 2 : pointer.x();
    const int top = known ? anchor.bottom() + 1 : pointer.y();
    const int above = (known ? anchor.top() : pointer.y()) - size.height();

    int x = centreX - size.width() / 2;
    int y = top;
    if (available.isValid()) {
        if (y + size.height() > available.bottom() + 1 && above >= available.top())
            y = above;
        x = std::clamp(x, available.left(), std::max(available.left(), available.right() + 1 - size.width()));
        y = std::clamp(y, available.top(), std::max(available.top(), available.bottom() + 1 - size.height()));
    }
    return {x, y};
}

namespace {

// Qt appends the application's display name to every title it hands the
// platform (when the native window is made, and on Wayland at each show),
// unless the title already ends with it. For its scope the display name is
// the title itself, so that compositor rules written for "Orlicat status"
// match this window.
class TitleAlone
{
public:
    explicit TitleAlone(const QString &title)
        : m_displayName(QGuiApplication::applicationDisplayName())
        // Without a display name of its own Qt appends nothing.
        , m_swaps(m_displayName != QCoreApplication::applicationName() && !title.endsWith(m_displayName))
    {
        if (m_swaps)
            setDisplayName(title);
    }
    ~TitleAlone()
    {
        if (m_swaps)
            setDisplayName(m_displayName);
    }
    TitleAlone(const TitleAlone &) = delete;
    TitleAlone &operator=(const TitleAlone &) = delete;

private:
    static void setDisplayName(const QString &name)
    {
        const QSignalBlocker quiet(qGuiApp);
        QGuiApplication::setApplicationDisplayName(name);
    }

    QString m_displayName;
    bool m_swaps;
};

QRect availableAround(const QRect &anchor, const QPoint &pointer)
{
    const bool known = anchor.isValid() && !anchor.isEmpty();
    QScreen *screen = QGuiApplication::screenAt(known ? anchor.center() : pointer);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

QPoint popoverOrigin(const QRect &anchor, const QSize &size)
{
    const QPoint pointer = QCursor::pos();
    return popoverOrigin(anchor, size, availableAround(anchor, pointer), pointer);
}

PopoverWindow::PopoverWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("popover"));
    // Its own name in task switchers: the window and the widget are Orlicat too.
    setWindowTitle(tr("Orlicat status"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // The size is fitContent()'s to choose: the layout must not grow the
    // window by itself, from a top a compositor will not move.
    m_layout->setSizeConstraint(QLayout::SetNoConstraint);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &PopoverWindow::focusWindowChanged);
    FocusRing::ensureInstalled();
}

PopoverWindow::~PopoverWindow() = default;

void PopoverWindow::setContent(QWidget *content)
{
    if (content == m_content)
        return;
    if (m_content) {
        m_layout->removeWidget(m_content);
        m_content->deleteLater();
    }
    m_content = content;
    if (content)
        m_layout->addWidget(content);
}

QSize PopoverWindow::fittedSize() const
{
    // Content whose height follows its width (wrapped sentences) is measured
    // at the width it asks for; adjustSize() would take its height for
    // another width.
    const QSize hint = sizeHint();
    const int width = std::max(hint.width(), minimumWidth());
    const int height = hasHeightForWidth() ? heightForWidth(width) : hint.height();
    return {width, std::max(height, 1)};
}

QRect PopoverWindow::workArea() const
{
    return availableAround(m_anchor, m_pointer);
}

void PopoverWindow::fitContent()
{
    const QSize size = fittedSize();
    // Wayland ignores a client's move: grown from the top the compositor
    // placed, the popover would run off the output. Opened again at its new
    // size, it is placed afresh.
    if (isVisible() && size.height() > m_mappedHeight && m_mappedHeight > 0 && placedByCompositor()) {
        if (!m_reopenPending) {
            m_reopenPending = true;
            QTimer::singleShot(0, this, &PopoverWindow::reopen);
        }
        return;
    }
    // The layout may already have grown the window downwards, from its corner.
    if (isVisible())
        place(size);
    else if (size != this->size())
        resize(size);
}

bool PopoverWindow::placedByCompositor()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void PopoverWindow::reopen()
{
    m_reopenPending = false;
    if (!isVisible())
        return;
    // Hidden and shown again without closing: the content, the highlight and
    // the saved sort stay.
    m_reopening = true;
    hide();
    m_reopening = false;
    popUp(m_anchor);
    m_remapped = true;
}

void PopoverWindow::place(const QSize &size)
{
    const QRect wanted(popoverOrigin(m_anchor, size, availableAround(m_anchor, m_pointer), m_pointer), size);
    // One step, never a resize at the old place first: on X11 each change
    // hands the window manager the window's position as the user's choice.
    if (geometry() != wanted)
        setGeometry(wanted);
    // The widget skips a geometry it believes it has; the native window's may
    // have been moved meanwhile (by a window manager while it was hidden).
    if (QWindow *native = windowHandle(); native && native->geometry() != wanted)
        native->setGeometry(wanted);
    // A size nobody can change: tiling compositors and window managers float
    // such a window rather than tile it over half the screen.
    if (QWindow *native = windowHandle(); native && (native->minimumSize() != size || native->maximumSize() != size)) {
        native->setMinimumSize(size);
        native->setMaximumSize(size);
    }
}

bool PopoverWindow::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // A row, banner or screen that comes or goes changes the height.
    if (event->type() == QEvent::LayoutRequest && m_content)
        fitContent();
    return handled;
}

void PopoverWindow::popUp(const QRect &anchor)
{
    // The tray icon's tooltip would stay over the header until the pointer moves.
    QToolTip::hideText();
    const TitleAlone alone(windowTitle());
    ensurePolished();
    if (layout())
        layout()->activate();
    m_anchor = anchor;
    m_pointer = QCursor::pos();
    // What scrolls measures against the work area at the item now, before the
    // size is taken: on another screen than last time it may be smaller.
    for (ScrollIfTall *scroll : findChildren<ScrollIfTall *>())
        scroll->relayout();
    if (layout())
        layout()->activate();
    winId(); // the native window, so that its size limits are set before it shows
    windowHandle()->setTitle(windowTitle());
    windowHandle()->installEventFilter(this);
    m_mappedHeight = 0;
    m_hadFocus = false;
    m_onScreen = false;
    m_remapped = false;
    place(fittedSize());
    // A popover is no task: no taskbar button, no pager entry.
    TaskListHints::skipTaskLists(windowHandle());
    // Wayland compositors tell windows apart by app id, read when the surface
    // takes its role at each show: the popover's own, then the program's again.
    const QString programId = QGuiApplication::desktopFileName();
    const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    if (wayland)
        QGuiApplication::setDesktopFileName(QStringLiteral("orlicat-popover"));
    show();
    if (wayland)
        QGuiApplication::setDesktopFileName(programId);
    m_mappedHeight = height();
    raise();
    activateWindow();
    WindowActivation::shown(windowHandle());
}

void PopoverWindow::bringForward()
{
    if (!isVisible())
        return;
    // Wayland lets no client raise a window it has mapped, and a compositor
    // without activation ignores the token: mapped afresh, the popover is
    // stacked on top (and activated, with the token where it counts).
    if (placedByCompositor() && !isActiveWindow()) {
        reopen();
        return;
    }
    raise();
    activateWindow();
    WindowActivation::shown(windowHandle());
}

bool PopoverWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose && watched == windowHandle())
        m_onScreen = windowHandle()->isExposed();
    return QWidget::eventFilter(watched, event);
}

void PopoverWindow::focusWindowChanged(QWindow *focus)
{
    // Mapped afresh (Wayland): the focus changes of the former mapping may
    // still come, the loss of its surface among them, before the compositor
    // hands the focus to the new one. Only its own focus on screen counts again.
    if (m_remapped) {
        if (focus != windowHandle() || !m_onScreen)
            return;
        m_remapped = false;
    }
    // Focus on none of our windows: Orlicat lost the focus. Focus moving to a
    // dialog of ours keeps the popover open.
    if (focus)
        m_hadFocus = true;
    // A loss before any of Orlicat's windows had the focus since the opening
    // is the window manager still handing it over after the click (X11, a
    // first mapping): the popover stays.
    if (m_transient && isVisible() && focus == nullptr && m_hadFocus)
        hide();
}

void PopoverWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!m_reopening)
        Q_EMIT closed();
}

void PopoverWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    // A row or button takes only Space by itself; Return and Enter reach the
    // window unhandled, and activate what has the focus.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto *button = qobject_cast<QAbstractButton *>(focusWidget());
        if (button && button->isVisible() && button->isEnabled() && isAncestorOf(button)) {
            button->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

QWidget *makePillarRows(QWidget *parent)
{
    auto *rows = new QWidget(parent);
    rows->setObjectName(QStringLiteral("pillarRows"));
    auto *layout = new QVBoxLayout(rows);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);
    for (const Pillar pillar : allCases<Pillar>()) {
        auto *row = new QLabel(casualName(pillar), rows);
        row->setTextFormat(Qt::PlainText);
        row->setObjectName(rawValue(pillar));
        layout->addWidget(row);
    }
    rows->setMinimumWidth(280);
    return rows;
}

} // namespace Orlicat
