#pragma once

#include "Intents/WindowSection.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace Orlicat {

struct MachineInfo;

// What the sidebar lists: the overview alone, then "Monitoring" with a row
// per pillar the computer has, "History" and "System". A pillar at warning or
// critical carries a dot of its level.
struct SidebarModel
{
    struct Row
    {
        WindowSection section;
        QString title;
        QString symbol;
        std::optional<AlertLevel> dot; // warning or critical only

        bool operator==(const Row &) const = default;
    };
    struct Group
    {
        QString header; // empty for the overview's group
        QList<Row> rows;

        bool operator==(const Group &) const = default;
    };

    QList<Group> groups;

    bool operator==(const SidebarModel &) const = default;

    // `pillars`: the alert engine's list (only the pillars this computer has).
    static SidebarModel build(const QList<Pillar> &pillars, const std::function<AlertLevel(Pillar)> &levelOf,
                              const MachineInfo &machine);

    // Every row, in order.
    QList<Row> rows() const;
    // The same rows, titles and symbols (only dots may differ).
    bool sameRows(const SidebarModel &other) const;
};

// The foot of the sidebar: the connection line and the user.
struct SidebarFooter
{
    bool isConnected = false;
    QString connection; // "Wi-Fi · Casa Azul · wlp2s0", "No connection"
    QString userName;
    QString userDetail; // the computer's name, else the user's short name
    QString initials;
    QString imagePath; // empty: the initials

    bool operator==(const SidebarFooter &) const = default;

    static SidebarFooter user(const MachineInfo &machine);
};

} // namespace Orlicat
