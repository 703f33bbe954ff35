/*
 * Connects form controls to settings in both directions. Each bind function passes follow() a
 * closure that reads the setting and adjusts the control, then connects the control's own signal
 * to a write. A user's action therefore goes to the defaults first, and the change signal leads
 * back to the closure, which returns early when the control already agrees. The closures keep a
 * reference to the defaults, so the defaults must outlive the bound controls.
 */
#include "UI/Preferences/SettingBinding.h"

#include "Settings/UserDefaults.h"
#include "UI/Theme/SegmentedPicker.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QSignalBlocker>

namespace Orlicat::SettingBinding {

namespace {

// Bool is left out on purpose: a stored true must not pass as the number 1 where a number is
// expected.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

} // namespace

// The type of the fallback decides what is accepted. With a Bool fallback a stored number counts
// too, 0 as false and 1 as true; with a Double fallback a stored 540 comes back as 540.0, while a
// stored text gives the fallback. An Int fallback yields a LongLong.
QVariant read(const UserDefaults &defaults, const QString &key, const QVariant &fallback)
{
    const QVariant stored = defaults.value(key);
    if (!stored.isValid())
        return fallback;
    switch (fallback.typeId()) {
    case QMetaType::Bool:
        if (stored.typeId() == QMetaType::Bool || isNumber(stored))
            return stored.toBool();
        return fallback;
    case QMetaType::Double:
        return isNumber(stored) ? QVariant(stored.toDouble()) : fallback;
    case QMetaType::Int:
    case QMetaType::LongLong:
        return isNumber(stored) ? QVariant(stored.toLongLong()) : fallback;
    case QMetaType::QString:
        return stored.typeId() == QMetaType::QString ? stored : fallback;
    default:
        // Other types get no conversion: the stored value must have exactly the type of the
        // fallback.
        return stored.typeId() == fallback.typeId() ? stored : fallback;
    }
}

bool readBool(const UserDefaults &defaults, const QString &key, bool fallback)
{
    return read(defaults, key, fallback).toBool();
}

double readDouble(const UserDefaults &defaults, const QString &key, double fallback)
{
    return read(defaults, key, fallback).toDouble();
}

QString readText(const UserDefaults &defaults, const QString &key, const QString &fallback)
{
    return read(defaults, key, fallback).toString();
}

// Comparing as doubles lets an integer match a Double setting. Integers beyond 2^53 may lose
// digits this way and compare equal though they differ.
bool same(const QVariant &a, const QVariant &b)
{
    if (isNumber(a) && isNumber(b))
        return a.toDouble() == b.toDouble();
    return a == b;
}

void follow(UserDefaults &defaults, const QString &key, QObject *context, std::function<void()> show)
{
    // Runs before follow() returns, so whatever the closure touches must be ready before the call.
    show();
    // With `context` as the receiver, Qt drops the connection when it is destroyed. The key is
    // captured by value because the caller's string may be gone by the time a change comes.
    QObject::connect(&defaults, &UserDefaults::changed, context, [key, show](const QString &changed) {
        if (changed == key)
            show();
    });
}

void bindSwitch(UserDefaults &defaults, QAbstractButton *toggle, const QString &key, bool fallback)
{
    // Must precede follow(), since setChecked() has no effect on a button that is not checkable.
    toggle->setCheckable(true);
    follow(defaults, key, toggle, [&defaults, toggle, key, fallback] {
        const bool on = readBool(defaults, key, fallback);
        if (toggle->isChecked() == on)
            return;
        // The toggled signal also fires for changes made in code, so without the blocker this
        // update would be written back.
        const QSignalBlocker quiet(toggle);
        toggle->setChecked(on);
        toggle->update();
    });
    QObject::connect(toggle, &QAbstractButton::toggled, toggle,
                     [&defaults, key](bool on) { defaults.setValue(key, on); });
}

// The box must be filled before this call, because the first search through its items happens at
// once. If several items carry the value, the first one wins.
void bindChoice(UserDefaults &defaults, QComboBox *box, const QString &key, const QVariant &fallback)
{
    follow(defaults, key, box, [&defaults, box, key, fallback] {
        const QVariant value = read(defaults, key, fallback);
        int index = -1;
        for (int i = 0; i < box->count(); ++i) {
            if (same(box->itemData(i), value)) {
                index = i;
                break;
            }
        }
        if (box->currentIndex() == index)
            return;
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(index);
    });
    // The activated signal comes only from the user's choice, not from setCurrentIndex(), and it
    // also comes when the current item is chosen again.
    QObject::connect(box, &QComboBox::activated, box, [&defaults, box, key](int index) {
        if (index >= 0)
            defaults.setValue(key, box->itemData(index));
    });
}

void bindSegments(UserDefaults &defaults, SegmentedPicker *picker, const QList<QVariant> &values, const QString &key,
                  const QVariant &fallback)
{
    follow(defaults, key, picker, [&defaults, picker, values, key, fallback] {
        const QVariant value = read(defaults, key, fallback);
        const auto indexOf = [&values](const QVariant &wanted) {
            for (qsizetype i = 0; i < values.size(); ++i) {
                if (same(values[i], wanted))
                    return int(i);
            }
            return -1;
        };
        // Example: with values 1, 2, 5, a stored 3 and a fallback of 2, the first search gives -1
        // and the second gives 1, so the middle segment shows. The stored 3 stays until the user
        // picks a segment. If the fallback is not among the values either, the picker is left as
        // it is.
        int index = indexOf(value);
        if (index < 0)
            index = indexOf(fallback);
        if (picker->currentIndex() == index || index < 0)
            return;
        const QSignalBlocker quiet(picker);
        picker->setCurrentIndex(index);
    });
    QObject::connect(picker, &SegmentedPicker::activated, picker, [&defaults, values, key](int index) {
        if (index >= 0 && index < values.size())
            defaults.setValue(key, values[index]);
    });
}

} // namespace Orlicat::SettingBinding
