#pragma once

#include "UI/Preferences/PreferenceBlocks.h"
#include "Settings/SettingsEnums.h"
#include "UI/Preferences/PreferencesModel.h"

#include <QTimeEdit>

class QComboBox;
class QLabel;
class QSlider;

namespace Orlicat {

class Clock;
class SilenceCenter;
class UserDefaults;

// A pop-up list of `entries` (their values as item data), named for screen readers.
QComboBox *makeChoice(const QList<ChoiceEntry> &entries, const QString &accessibleName, QWidget *parent = nullptr);

// An alert limit: a slider in the limit's steps and the value with its unit
// beside it. The slider is 260 pixels wide in the window, 110 in the popover.
class LimitRow final : public PreferenceRow
{
    Q_OBJECT

public:
    LimitRow(UserDefaults &defaults, const QString &label, const QString &key, const LimitScale &scale,
             const QString &suffix, double fallback, QWidget *parent = nullptr);

    QSlider *slider() const { return m_slider; }
    QString valueText() const;

protected:
    void applyLayout(bool wide) override;

private:
    QSlider *m_slider;
    QLabel *m_value;
};

// The processor temperature limit ("Off" or 90 to 105 °C) with why it is off by default.
class CPUTemperatureLimitRows final : public QWidget
{
    Q_OBJECT

public:
    explicit CPUTemperatureLimitRows(UserDefaults &defaults, QWidget *parent = nullptr);
    QComboBox *picker() const { return m_picker; }

private:
    QComboBox *m_picker;
};

// What one tray readout shows.
class SlotRow final : public PreferenceRow
{
    Q_OBJECT

public:
    // `position` 1 to 3; `key` the slot's setting.
    // `absent`: readouts of hardware this computer lacks, not offered.
    SlotRow(UserDefaults &defaults, int position, const QString &key, MenuBarMetric fallback,
            const QList<MenuBarMetric> &absent = {}, QWidget *parent = nullptr);
    QComboBox *picker() const { return m_picker; }

private:
    QComboBox *m_picker;
};

// A time of day in hours and minutes, over a setting of minutes after midnight.
class QuietHourPicker final : public QTimeEdit
{
    Q_OBJECT

public:
    QuietHourPicker(UserDefaults &defaults, const QString &title, const QString &key, double fallback,
                    QWidget *parent = nullptr);
};

// The one-hour mute, or, while it is on, its end and the way back.
class SnoozeRow final : public PreferenceRow
{
    Q_OBJECT

public:
    SnoozeRow(UserDefaults &defaults, SilenceCenter &center, const Clock &clock, QWidget *parent = nullptr);

    const SnoozeRowModel &shown() const { return m_model; }
    FormActionButton *action() const { return m_action; }

private:
    void apply();
    void act();

    UserDefaults &m_defaults;
    SilenceCenter &m_center;
    const Clock &m_clock;
    SnoozeRowModel m_model;
    FormActionButton *m_action;
};

// "Show tips again for muted drives", present only while some drive's tip is muted.
class MutedDrivesRow final : public QWidget
{
    Q_OBJECT

public:
    explicit MutedDrivesRow(UserDefaults &defaults, QWidget *parent = nullptr);

    int count() const { return m_count; }
    FormActionButton *action() const { return m_action; }

private:
    void recount();

    UserDefaults &m_defaults;
    int m_count = -1;
    FormActionButton *m_action;
};

} // namespace Orlicat
