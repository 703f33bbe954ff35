#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

class QVBoxLayout;
class QWindow;

namespace Orlicat {

// Where the popover's top-left corner goes: centred below the tray item when
// its place is known, else below the pointer; moved above the anchor when
// there is no room below, and kept inside the screen's available area.
QPoint popoverOrigin(const QRect &anchor, const QSize &size, const QRect &available, const QPoint &pointer);
// popoverOrigin() on the screen of the anchor (else of the pointer), at the pointer's position now.
QPoint popoverOrigin(const QRect &anchor, const QSize &size);

// The frameless tool window under the tray item that hosts the popover's
// content. While transient it closes when Orlicat loses the focus, but not
// when the focus moves to another of Orlicat's own windows (its dialogs).
class PopoverWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit PopoverWindow(QWidget *parent = nullptr);
    ~PopoverWindow() override;

    // Takes ownership; the previous content is deleted. Null leaves it empty.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

    // Shows the window at `anchor` (the tray item's geometry, empty when unknown).
    void popUp(const QRect &anchor);
    // Brings the shown window to the front and activates it, with the token
    // of the request when one waits: asked for while another window covers it.
    void bringForward();

    // Resizes to the content's height at its width; while shown, places it
    // again for its size at the anchor it was opened at, so that content
    // that fills in after the opening grows away from the tray and stays on
    // the screen.
    void fitContent();
    // The size the window takes for its content.
    QSize fittedSize() const;
    // The available area of the screen it opens on: at its tray item, else at the pointer.
    QRect workArea() const;

    bool isTransient() const { return m_transient; }
    void setTransient(bool transient) { m_transient = transient; }

Q_SIGNALS:
    // After the window was hidden, by any path.
    void closed();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void focusWindowChanged(QWindow *focus);
    // Puts the window at its place for `size`, the position and the size in one step.
    void place(const QSize &size);
    // The compositor, not the client, places windows (Wayland).
    static bool placedByCompositor();
    // Shows the window again at its new size, to be placed afresh.
    void reopen();

    QVBoxLayout *m_layout = nullptr;
    QPointer<QWidget> m_content;
    bool m_transient = true;
    // Where the window was opened: the tray item's geometry, and the pointer
    // for an item whose place is unknown.
    QRect m_anchor;
    QPoint m_pointer;
    // The height the window was shown with; it grows only by a reopening where the compositor places it.
    int m_mappedHeight = 0;
    bool m_reopenPending = false;
    bool m_reopening = false;
    // Whether the popover had the focus since it was shown.
    bool m_hadFocus = false;
    // Whether its native window is on screen (exposed) since it was shown.
    bool m_onScreen = false;
    // Mapped afresh by a reopening, and not yet focused on screen since.
    bool m_remapped = false;
};

// The popover's content until the dashboards arrive: the seven pillars'
// titles as plain rows.
QWidget *makePillarRows(QWidget *parent = nullptr);

} // namespace Orlicat
