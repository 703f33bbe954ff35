#pragma once

#include "Settings/SettingsEnums.h"

#include <QHash>
#include <QSet>
#include <QWidget>

class QAbstractButton;
class QVBoxLayout;

namespace Orlicat {

class PreferenceRow;
class UserDefaults;

// Puts the Advanced view's sections in any order and hides any of them: one
// row per section with "Move up", "Move down" and a switch. Reads the stored
// order and hidden set again after every change, wherever it was made.
class SectionLayoutEditor final : public QWidget
{
    Q_OBJECT

public:
    // `absent`: sections of hardware this computer lacks, not offered.
    explicit SectionLayoutEditor(UserDefaults &defaults, const QSet<DashboardSection> &absent = {},
                                 QWidget *parent = nullptr);

    // The rows in the order shown.
    QList<PreferenceRow *> rows() const;
    QAbstractButton *upButton(DashboardSection section) const { return m_parts.value(section).up; }
    QAbstractButton *downButton(DashboardSection section) const { return m_parts.value(section).down; }
    QAbstractButton *visibleSwitch(DashboardSection section) const { return m_parts.value(section).toggle; }

    // Moves `section` one place up (-1) or down (+1) in `order` and stores the result.
    void move(DashboardSection section, int delta, const QList<DashboardSection> &order);
    // Shows or hides `section`, starting from `hidden`, and stores the result.
    void setVisible(bool visible, DashboardSection section, const QSet<DashboardSection> &hidden);

private:
    struct Parts
    {
        PreferenceRow *row = nullptr;
        QAbstractButton *up = nullptr;
        QAbstractButton *down = nullptr;
        QAbstractButton *toggle = nullptr;
    };

    void show();
    QList<DashboardSection> order() const;
    QSet<DashboardSection> hidden() const;

    UserDefaults &m_defaults;
    QVBoxLayout *m_layout;
    QHash<DashboardSection, Parts> m_parts;
};

} // namespace Orlicat
