#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace Orlicat {

class FocusRingMark;

// A ring in the highlight colour around the control that took the focus from
// the keyboard (Tab, Shift+Tab, a shortcut), for every control whose own
// painting shows no focus: rows, symbol and link buttons, switches. Controls
// the style draws (fields, lists, push buttons, check boxes) and those that
// set the "drawsOwnFocus" property show the focus their own way.
class FocusRing final : public QObject
{
    Q_OBJECT

public:
    // The application's one ring; made on first use. Idempotent.
    static void ensureInstalled();
    // The ring's widget while it shows, else null (for tests).
    static QWidget *shownRing();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FocusRing(QObject *parent);
    void follow(QWidget *target, bool keyboard);
    void place();
    static bool drawsOwnFocus(const QWidget *widget);

    QPointer<QWidget> m_target;
    QPointer<FocusRingMark> m_mark;
};

} // namespace Orlicat
