/*
 * Provides the ready-made rows of the settings form. Most build a control, let SettingBinding show
 * the stored value in it, and write the setting as soon as the user changes it; there is no
 * separate state to save. The snooze row differs: it shows the state of the silence center, and
 * after writing its setting it has to ask the center to refresh. The muted drives row shows no
 * value, but appears and disappears with the number of muted drives.
 */
#include "UI/Preferences/SettingRows.h"

#include "Alerts/SilenceCenter.h"
#include "Core/Clock.h"
#include "Settings/SettingsEnums.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "UI/Preferences/SettingBinding.h"
#include "UI/Theme/Accessibility.h"
#include "Kit/Fonts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace Orlicat {

// The item data is what bindChoice() compares with the setting and writes to it, so a value here
// must be of a kind that read() accepts for that setting's fallback.
QComboBox *makeChoice(const QList<ChoiceEntry> &entries, const QString &accessibleName, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    for (const ChoiceEntry &entry : entries)
        box->addItem(entry.label, entry.value);
    box->setAccessibleName(accessibleName);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

LimitRow::LimitRow(UserDefaults &defaults, const QString &label, const QString &key, const LimitScale &scale,
                   const QString &suffix, double fallback, QWidget *parent)
    : PreferenceRow(label, nullptr, parent)
    , m_slider(new QSlider(Qt::Horizontal))
    , m_value(new QLabel)
{
    // The slider holds step numbers, not limit values: a scale of 10 positions runs from 0 to 9,
    // and the scale converts in both directions.
    m_slider->setRange(0, scale.positions() - 1);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    m_slider->setAccessibleName(label);
    m_value->setTextFormat(Qt::PlainText);
    m_value->setFont(styledFont(TextStyle::subheadline));
    // A fixed width keeps the slider from shifting when the text grows or shrinks, as from two
    // digits to three.
    m_value->setFixedWidth(50);
    m_value->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    PreferencesLayout::followPalette(m_value, [this](const Palette &palette) {
        QPalette colours = m_value->palette();
        colours.setColor(QPalette::WindowText, palette.secondary);
        m_value->setPalette(colours);
    });
    addControl(m_slider);
    addControl(m_value);

    // The text is set before the early return because two stored values can share one slider
    // position; the text must change even when the slider does not. It shows the stored value
    // itself, also when that lies between two steps.
    SettingBinding::follow(defaults, key, this, [this, &defaults, key, scale, suffix, fallback] {
        const double value = SettingBinding::readDouble(defaults, key, fallback);
        m_value->setText(limitText(value, suffix));
        Accessibility::setValue(m_slider, m_value->text());
        const int position = scale.position(value);
        if (m_slider->value() == position)
            return;
        // Without the blocker, a stored value between two steps would be overwritten with the
        // value of the slider's position just by being shown.
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(position);
    });
    // Writes at each step, also during a drag. The text beside the slider is not set here; it
    // follows from the change of the setting.
    connect(m_slider, &QSlider::valueChanged, this,
            [&defaults, key, scale](int position) { defaults.setValue(key, scale.value(position)); });
    // The row's own constructor laid out only what it knows of.
    LimitRow::applyLayout(PreferencesLayout::isWide(this));
}

QString LimitRow::valueText() const
{
    return m_value->text();
}

void LimitRow::applyLayout(bool wide)
{
    PreferenceRow::applyLayout(wide);
    m_slider->setFixedWidth(wide ? 260 : 110);
}

CPUTemperatureLimitRows::CPUTemperatureLimitRows(UserDefaults &defaults, QWidget *parent)
    : QWidget(parent)
    , m_picker(makeChoice(cpuTempLimitEntries(), tr("CPU temperature")))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new PreferenceRow(tr("CPU temperature"), m_picker));
    compactWidth(m_picker, 120);
    layout->addWidget(new NoteText(tr("Off by default: a computer running hot under heavy work is normal, and the "
                                      "system already protects it by slowing down when needed. Set a limit only if "
                                      "you want to be told anyway.")));
    // The fallback is a double, so a stored number of any type isNumber() knows is read as a
    // double, and same() still matches it with entries that hold integers.
    SettingBinding::bindChoice(defaults, m_picker, SettingsKey::cpuTempLimit, 0.0);
}

// The picker has no item for an absent readout. If the setting still names one, the picker shows
// no choice and the setting is kept until the user picks another.
SlotRow::SlotRow(UserDefaults &defaults, int position, const QString &key, MenuBarMetric fallback,
                 const QList<MenuBarMetric> &absent, QWidget *parent)
    : PreferenceRow(slotRowLabel(position), nullptr, parent)
    , m_picker(makeChoice(menuBarMetricEntries(absent), tr("Indicator")))
{
    addControl(m_picker);
    compactWidth(m_picker, 140);
    // The raw value of the fallback also sets the type a stored value must have to be accepted.
    SettingBinding::bindChoice(defaults, m_picker, key, rawValue(fallback));
}

QuietHourPicker::QuietHourPicker(UserDefaults &defaults, const QString &title, const QString &key, double fallback,
                                 QWidget *parent)
    : QTimeEdit(parent)
{
    // Hours and minutes in the user's own way of writing times.
    QString format = QLocale().timeFormat(QLocale::ShortFormat);
    // Some locales put seconds even in the short format: "HH:mm:ss" becomes "HH:mm". A format
    // without seconds passes unchanged.
    format.remove(QStringLiteral(":ss")).remove(QStringLiteral(".ss"));
    setDisplayFormat(format);
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    SettingBinding::follow(defaults, key, this, [this, &defaults, key, fallback] {
        const QTime shown = QuietHourTime::time(SettingBinding::readDouble(defaults, key, fallback));
        if (time() == shown)
            return;
        // Keeps timeChanged from writing back a time that was only just read from the setting.
        const QSignalBlocker quiet(this);
        setTime(shown);
    });
    // Stores minutes after midnight: 22:15 becomes 22 * 60 + 15 = 1335. The write leads back to
    // the closure above, which finds the time already shown and stops.
    connect(this, &QTimeEdit::timeChanged, this,
            [&defaults, key](const QTime &chosen) { defaults.setValue(key, QuietHourTime::minutes(chosen)); });
}

SnoozeRow::SnoozeRow(UserDefaults &defaults, SilenceCenter &center, const Clock &clock, QWidget *parent)
    : PreferenceRow(QString(), nullptr, parent)
    , m_defaults(defaults)
    , m_center(center)
    , m_clock(clock)
    , m_action(new FormActionButton(QString()))
{
    addControl(m_action);
    connect(m_action, &FormActionButton::clicked, this, &SnoozeRow::act);
    connect(&center, &SilenceCenter::activeChanged, this, &SnoozeRow::apply);
    m_model.label = QStringLiteral("-"); // differs from any model, so the first apply shows
    apply();
}

void SnoozeRow::apply()
{
    // The model comes from the center, not from the stored setting, so a write alone does not
    // change the row. It is also kept for act(), which decides by its `muted` flag.
    const SnoozeRowModel model = SnoozeRowModel::make(m_center.active());
    if (model == m_model)
        return;
    m_model = model;
    setLabel(model.label);
    m_action->setText(model.action);
}

void SnoozeRow::act()
{
    // Read once, so that the end of the mute and the refresh below are based on the same moment.
    const QDateTime now = m_clock.now();
    // The button undoes or starts the mute according to what the row shows. The end is stored in
    // seconds since the epoch, with fractions: 1500 ms gives 1.5 + 3600 = 3601.5.
    if (m_model.muted)
        m_defaults.remove(SettingsKey::notificationsSnoozedUntil);
    else
        m_defaults.setValue(SettingsKey::notificationsSnoozedUntil, double(now.toMSecsSinceEpoch()) / 1000.0 + 3600);
    // Has to come after the write, so that the center works from the new setting. The row itself
    // changes only when activeChanged calls apply().
    m_center.refresh(now);
}

MutedDrivesRow::MutedDrivesRow(UserDefaults &defaults, QWidget *parent)
    : QWidget(parent)
    , m_defaults(defaults)
    , m_action(new FormActionButton(tr("Show tips again for muted drives"), this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_action);
    layout->addStretch(1);
    // Only removes the setting. Hiding the row is left to recount(), which runs when the change of
    // that key is announced.
    connect(m_action, &FormActionButton::clicked, this,
            [this] { m_defaults.remove(SettingsKey::mutedUSBDrives); });
    SettingBinding::follow(defaults, SettingsKey::mutedUSBDrives, this, [this] { recount(); });
}

void MutedDrivesRow::recount()
{
    const int count = mutedDrivesCount(m_defaults);
    // m_count starts at -1, so the first call gets past this check even with a count of 0 and
    // hides the row.
    if (count == m_count)
        return;
    m_count = count;
    setPresent(this, count > 0);
}

} // namespace Orlicat
