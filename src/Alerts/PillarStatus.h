#pragma once

#include "Alerts/AdviceAction.h"
#include "Alerts/NetworkFault.h"
#include "Alerts/Pillar.h"
#include "Settings/SettingsEnums.h"
#include "Readings/ProcessRecords.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

namespace Orlicat {

// One pillar's evaluated status for one heartbeat.
struct PillarStatus
{
    Pillar pillar = Pillar::network;
    AlertLevel level = AlertLevel::normal;
    QString summary; // short phrase beside the pillar; a recovery notification's text
    QString title;   // headline; an alert notification's title
    QString message; // one or two sentences on the reading
    // The sentence a page's header shows beside its own live figure, so it
    // quotes no figure of its own; empty: the header shows `message`.
    QString headerLine;
    std::optional<ProcessUsage> culprit;
    std::optional<QString> advice;
    std::optional<AdviceAction> action;
    std::optional<NetworkFault> fault;   // network only
    std::optional<WiFiQuality> signal;   // network only
    bool suspectsSignal = false;         // network only
    // Network only: trouble that comes in spells (loss, latency), whose calm of
    // a few seconds is no end: it ends after a minute of calm.
    bool comesInSpells = false;
    // Network only: the rounds still show the trouble, but the line has
    // answered steadily since: a fault already over, never posted.
    bool isPast = false;
    // Network only: a link that keeps dropping, its drops so far and when the
    // first of them began (the fault's start, before this status).
    int drops = 0;
    std::optional<QDateTime> faultSince;
    // Network only: the rounds the connection's first target has had so far,
    // in which a calm is counted as well as in time. A count, not a reading:
    // no part of what the status says.
    std::optional<quint64> rounds;
    // Network only: by when the rounds it stands on were sent, when their
    // trouble began (a troubled status: its first troubled round) or when
    // their calm began (a normal one: the first clean round after the last
    // troubled one). A stored fault begins and ends there, not when the rounds
    // came back. Dates, not a reading: no part of what the status says.
    std::optional<QDateTime> roundsTroubledSince;
    std::optional<QDateTime> roundsCalmSince;
    AlertLevel swapLevel = AlertLevel::normal; // memory only
    // No reading taken yet: the level is no verdict and the summary says so.
    bool measuring = false;

    Pillar id() const { return pillar; }

    // A pillar whose first reading has not come in yet.
    static PillarStatus measuringStatus(Pillar pillar);
    // "Measuring…", what a reading not taken yet reads.
    static QString measuringText();

    // The culprit counts by identity (pid and name) only, so that a status
    // whose only change is the culprit's current usage is unchanged.
    bool operator==(const PillarStatus &other) const;
};

// One heartbeat's statuses, at most one per pillar; iteration order is unspecified.
using PillarStatuses = QHash<Pillar, PillarStatus>;

} // namespace Orlicat
