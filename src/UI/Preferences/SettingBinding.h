#pragma once

#include <QString>
#include <QVariant>

#include <functional>

class QAbstractButton;
class QComboBox;
class QObject;

namespace Orlicat {

class SegmentedPicker;
class UserDefaults;

// How the settings form's controls are tied to the settings: a control writes
// its setting the moment it changes (nothing is buffered, there is no Apply),
// and follows changes made elsewhere (a profile switch, a reset, another
// window) in place, under a signal blocker, so that following never writes
// back and nothing is rebuilt.
namespace SettingBinding {

// The value the form shows: the user's own, else the registered default,
// else `fallback`; in the type of `fallback` (a stored value of another kind
// reads as `fallback`).
QVariant read(const UserDefaults &defaults, const QString &key, const QVariant &fallback);
bool readBool(const UserDefaults &defaults, const QString &key, bool fallback);
double readDouble(const UserDefaults &defaults, const QString &key, double fallback);
QString readText(const UserDefaults &defaults, const QString &key, const QString &fallback);

// Whether two setting values mean the same; numbers compare by value (540 and 540.0).
bool same(const QVariant &a, const QVariant &b);

// Runs `show` now and after every change of `key`, while `context` lives.
void follow(UserDefaults &defaults, const QString &key, QObject *context, std::function<void()> show);

// A checkable button (a switch) over a Bool setting.
void bindSwitch(UserDefaults &defaults, QAbstractButton *toggle, const QString &key, bool fallback);
// A pop-up list whose items carry their stored values as item data. A stored
// value that no item carries shows no choice.
void bindChoice(UserDefaults &defaults, QComboBox *box, const QString &key, const QVariant &fallback);
// A segmented picker whose segment i stores `values[i]`. A stored value that
// no segment carries shows the segment of `fallback`.
void bindSegments(UserDefaults &defaults, SegmentedPicker *picker, const QList<QVariant> &values,
                  const QString &key, const QVariant &fallback);

} // namespace SettingBinding

} // namespace Orlicat
