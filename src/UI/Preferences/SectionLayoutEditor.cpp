/*
 * Shows one row per dashboard section and lets the user reorder or hide them. The rows are built
 * once and later only moved and updated; the state itself lives in two settings, the section order
 * and the hidden set. A chevron or switch computes a new text from the stored one and writes it,
 * without rearranging anything itself. The change of the setting then runs show(), which brings
 * places, chevrons and switches in line with what is stored, so changes made elsewhere take the
 * same path.
 */
#include "UI/Preferences/SectionLayoutEditor.h"

#include "Alerts/Pillar.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "UI/Preferences/GroupModels.h"
#include "UI/Preferences/PreferenceBlocks.h"
#include "UI/Popover/AdvancedDashboard.h"
#include "UI/Preferences/SettingBinding.h"
#include "Kit/ButtonStyles.h"
#include "UI/Theme/Switch.h"

#include <QSignalBlocker>
#include <QVBoxLayout>

namespace Orlicat {

namespace {

// The 9 by 6 rectangle sits in the middle of the 20 by 18 icon: (20 - 9) / 2 = 5.5 and (18 - 6) /
// 2 = 6. A new icon size needs a new offset. The button carries no text, so the help text also
// serves as its accessible name.
IconButton *chevronButton(const QString &symbol, const QString &help)
{
    auto *button = new IconButton;
    button->setIcon(formSymbolIcon(symbol, QSize(20, 18), QRectF(5.5, 6, 9, 6)));
    button->setIconSize(QSize(20, 18));
    button->setToolTip(help);
    button->setAccessibleName(help);
    return button;
}

// A pillar's section by the name the sidebar and the popover give its area.
QString sectionName(DashboardSection section)
{
    const std::optional<Pillar> pillar = AdvancedLayout::pillarOf(section);
    return pillar ? casualName(*pillar) : label(section);
}

} // namespace

SectionLayoutEditor::SectionLayoutEditor(UserDefaults &defaults, const QSet<DashboardSection> &absent,
                                         QWidget *parent)
    : QWidget(parent)
    , m_defaults(defaults)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(6);
    for (const DashboardSection section : allCases<DashboardSection>()) {
        // A skipped section gets no entry in m_parts. That absence is what move() and show() test
        // for, and it makes the button getters return null for the section.
        if (absent.contains(section))
            continue;
        Parts parts;
        parts.row = new PreferenceRow(sectionName(section));
        parts.up = chevronButton(QStringLiteral("chevron.up"), tr("Move up"));
        parts.down = chevronButton(QStringLiteral("chevron.down"), tr("Move down"));
        auto *toggle = new Switch;
        toggle->setCheckable(true);
        toggle->setText(sectionName(section));
        toggle->setAccessibleName(sectionName(section));
        parts.toggle = toggle;
        // The casts give the list a single element type, which the loop needs because the buttons
        // and the switch have different pointer types.
        for (QWidget *control : {static_cast<QWidget *>(parts.up), static_cast<QWidget *>(parts.down),
                                 static_cast<QWidget *>(toggle)})
            parts.row->addControl(control);
        // The order is read when the click comes, not when the row is built, so a step starts from
        // what is stored at that moment.
        connect(parts.up, &QAbstractButton::clicked, this, [this, section] { move(section, -1, order()); });
        connect(parts.down, &QAbstractButton::clicked, this, [this, section] { move(section, +1, order()); });
        connect(toggle, &QAbstractButton::toggled, this,
                [this, section](bool on) { setVisible(on, section, hidden()); });
        m_parts.insert(section, parts);
        m_layout->addWidget(parts.row);
    }
    // These come last because follow() calls show() at once, and show() needs the finished m_parts
    // and the rows in the layout.
    SettingBinding::follow(defaults, SettingsKey::advancedSectionOrder, this, [this] { show(); });
    SettingBinding::follow(defaults, SettingsKey::advancedHiddenSections, this, [this] { show(); });
}

QList<DashboardSection> SectionLayoutEditor::order() const
{
    return DashboardSections::order(SettingBinding::readText(
        m_defaults, SettingsKey::advancedSectionOrder, DashboardSections::defaultOrder()));
}

QSet<DashboardSection> SectionLayoutEditor::hidden() const
{
    return DashboardSections::hidden(SettingBinding::readText(m_defaults, SettingsKey::advancedHiddenSections, {}));
}

// Walks the layout because m_parts is a hash and has no order. The cast passes over layout items
// that hold no PreferenceRow.
QList<PreferenceRow *> SectionLayoutEditor::rows() const
{
    QList<PreferenceRow *> shown;
    for (int i = 0; i < m_layout->count(); ++i) {
        if (auto *row = qobject_cast<PreferenceRow *>(m_layout->itemAt(i)->widget()))
            shown.append(row);
    }
    return shown;
}

void SectionLayoutEditor::move(DashboardSection section, int delta, const QList<DashboardSection> &order)
{
    // Sections this computer lacks have no row: one click moves past one row that shows.
    QList<DashboardSection> next = order;
    // Repeats single steps until the section has passed one that has a row, or can go no further.
    // After a step, the passed neighbour stands at the section's index minus delta. Example: in A,
    // B, C without a row for B, moving C by -1 gives A, C, B; the neighbour at 1 + 1 = 2 is B, so
    // it goes on to C, A, B, where the neighbour at 0 + 1 = 1 is A, and stops.
    for (;;) {
        const QList<DashboardSection> step = SectionLayout::moved(next, section, delta);
        if (step == next)
            break;
        next = step;
        if (m_parts.contains(next.at(next.indexOf(section) - delta)))
            break;
    }
    if (next != order)
        m_defaults.setValue(SettingsKey::advancedSectionOrder, DashboardSections::encode(next));
}

void SectionLayoutEditor::setVisible(bool visible, DashboardSection section, const QSet<DashboardSection> &hidden)
{
    m_defaults.setValue(SettingsKey::advancedHiddenSections, SectionLayout::hiddenText(hidden, section, visible));
}

void SectionLayoutEditor::show()
{
    // Sections without a row are left out, so that an index in this list is also the row's index
    // in the layout.
    QList<DashboardSection> sections;
    for (const DashboardSection section : order()) {
        if (m_parts.contains(section))
            sections.append(section);
    }
    const QSet<DashboardSection> hiddenSet = hidden();
    for (int place = 0; place < sections.size(); ++place) {
        const Parts &parts = m_parts.value(sections[place]);
        // Rows move only when their place changed, so keyboard focus stays on the moved row.
        if (m_layout->indexOf(parts.row) != place) {
            // The places before this one are already settled, so taking the row out and putting it
            // back shifts only later rows, which the loop has yet to reach.
            m_layout->removeWidget(parts.row);
            m_layout->insertWidget(place, parts.row);
        }
        // The ends are those of the rows shown, not of the stored order. With a single row both
        // buttons are off.
        parts.up->setEnabled(place > 0);
        parts.down->setEnabled(place < sections.size() - 1);
        const bool visible = !hiddenSet.contains(sections[place]);
        if (parts.toggle->isChecked() != visible) {
            // Without the blocker, setChecked() would emit toggled and setVisible() would write
            // the setting again from inside its own update.
            const QSignalBlocker quiet(parts.toggle);
            parts.toggle->setChecked(visible);
            parts.toggle->update();
        }
    }
}

} // namespace Orlicat
