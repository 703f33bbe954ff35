#include "Kit/FocusRing.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>

namespace Orlicat {

namespace {

constexpr int ringWidth = 2;
FocusRing *installed = nullptr;

} // namespace

// The painted ring: a mouse-transparent widget over the focused control, in
// the control's parent, so it may reach just outside the control.
class FocusRingMark final : public QWidget
{
public:
    using QWidget::QWidget;

    void setRadius(qreal radius) { m_radius = radius; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), ringWidth));
        painter.setBrush(Qt::NoBrush);
        const qreal half = ringWidth / 2.0;
        painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), m_radius, m_radius);
    }

private:
    qreal m_radius = 5;
};

FocusRing::FocusRing(QObject *parent)
    : QObject(parent)
{
    qApp->installEventFilter(this);
}

void FocusRing::ensureInstalled()
{
    if (!installed && qobject_cast<QApplication *>(QCoreApplication::instance()))
        installed = new FocusRing(QCoreApplication::instance());
}

QWidget *FocusRing::shownRing()
{
    if (!installed || !installed->m_mark || !installed->m_mark->isVisible())
        return nullptr;
    return installed->m_mark;
}

bool FocusRing::drawsOwnFocus(const QWidget *widget)
{
    if (widget->property("drawsOwnFocus").toBool())
        return true;
    // What the style draws with its own focus frame; a tool button only when
    // the style paints it (a subclass painting itself shows nothing).
    if (qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget)
        || qobject_cast<const QComboBox *>(widget) || qobject_cast<const QAbstractItemView *>(widget)
        || qobject_cast<const QAbstractScrollArea *>(widget) || qobject_cast<const QAbstractSlider *>(widget)
        || qobject_cast<const QTabBar *>(widget) || qobject_cast<const QCheckBox *>(widget)
        || qobject_cast<const QRadioButton *>(widget))
        return true;
    // Fusion draws a default button as it draws a focused one: the default
    // button's focus would not show.
    if (const auto *push = qobject_cast<const QPushButton *>(widget); push && push->isDefault())
        return false;
    const QMetaObject *type = widget->metaObject();
    return type == &QPushButton::staticMetaObject || type == &QToolButton::staticMetaObject;
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (watched->isWidgetType()) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            auto *widget = static_cast<QWidget *>(watched);
            // Back in a window where the keyboard moved last, the ring comes back with the focus.
            const bool keyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                                  || reason == Qt::ShortcutFocusReason
                                  || (reason != Qt::MouseFocusReason && m_target == widget && m_mark
                                      && m_mark->property("keyboard").toBool());
            follow(widget, keyboard);
        }
        break;
    case QEvent::FocusOut:
        if (watched == m_target && m_mark)
            m_mark->hide();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
        if (watched == m_target)
            place();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void FocusRing::follow(QWidget *target, bool keyboard)
{
    m_target = target;
    if (!m_mark) {
        m_mark = new FocusRingMark;
        m_mark->setObjectName(QStringLiteral("focusRing"));
        m_mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_mark->setAttribute(Qt::WA_NoSystemBackground);
        m_mark->setFocusPolicy(Qt::NoFocus);
    }
    m_mark->setProperty("keyboard", keyboard && !drawsOwnFocus(target));
    // A control deleted with the focus takes its ring away.
    connect(target, &QObject::destroyed, m_mark, &QWidget::hide, Qt::UniqueConnection);
    place();
}

void FocusRing::place()
{
    if (!m_mark)
        return;
    QWidget *target = m_target;
    QWidget *parent = target ? target->parentWidget() : nullptr;
    if (!target || !parent || target->isWindow() || !m_mark->property("keyboard").toBool() || !target->isVisible()
        || !target->hasFocus()) {
        m_mark->hide();
        return;
    }
    if (m_mark->parentWidget() != parent)
        m_mark->setParent(parent);
    // Just outside the control, kept inside its parent (a row as wide as the popover).
    const QRect ring = target->geometry().adjusted(-ringWidth, -ringWidth, ringWidth, ringWidth) & parent->rect();
    const QVariant radius = target->property("focusRingRadius");
    m_mark->setRadius(radius.isValid() ? radius.toReal() : 5);
    m_mark->setPalette(target->palette());
    m_mark->setGeometry(ring);
    m_mark->show();
    m_mark->raise();
    m_mark->update();
}

} // namespace Orlicat
