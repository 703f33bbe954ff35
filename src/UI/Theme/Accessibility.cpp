#include "UI/Theme/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace Orlicat::Accessibility {

namespace {

constexpr char valueProperty[] = "orlicatAccessibleValue";
constexpr char hiddenProperty[] = "orlicatAccessibleHidden";

// A plain widget's interface that also reads the value and the hidden flag.
class KitAccessible final : public QAccessibleWidget
{
public:
    explicit KitAccessible(QWidget *widget)
        : QAccessibleWidget(widget, isHidden(widget) ? QAccessible::NoRole : QAccessible::Indicator)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return Accessibility::value(widget());
        if (isHidden(widget()))
            return {};
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (isHidden(widget()))
            state.invisible = true;
        return state;
    }
};

QAccessibleInterface *factory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget || (!widget->property(valueProperty).isValid() && !widget->property(hiddenProperty).isValid()))
        return nullptr;
    return new KitAccessible(widget);
}

void installFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

// Interfaces are made early (setting a widget's name makes one) and kept; one
// made before the widget was marked would not know the mark, so it is
// dropped and made again by the factory above.
void remake(QWidget *widget)
{
    QAccessibleInterface *existing = QAccessible::queryAccessibleInterface(widget);
    if (existing && !dynamic_cast<KitAccessible *>(existing))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
}

} // namespace

void setValue(QWidget *widget, const QString &value)
{
    installFactory();
    if (widget->property(valueProperty).toString() == value && widget->property(valueProperty).isValid())
        return;
    const bool first = !widget->property(valueProperty).isValid();
    widget->setProperty(valueProperty, value);
    if (first)
        remake(widget);
}

QString value(const QWidget *widget)
{
    return widget->property(valueProperty).toString();
}

void hide(QWidget *widget)
{
    installFactory();
    widget->setProperty(hiddenProperty, true);
    remake(widget);
}

bool isHidden(const QWidget *widget)
{
    return widget->property(hiddenProperty).toBool();
}

} // namespace Orlicat::Accessibility
