#pragma once

#include <QString>

class QWidget;

namespace Orlicat {

// What screen readers are told of a widget beyond its accessible name and
// description, which are set with Qt's own setters.
namespace Accessibility {

// The widget's value, read after its name ("Per-core usage", "37%").
void setValue(QWidget *widget, const QString &value);
QString value(const QWidget *widget);

// Leaves a decorative widget out: screen readers skip it.
void hide(QWidget *widget);
bool isHidden(const QWidget *widget);

} // namespace Accessibility

} // namespace Orlicat
