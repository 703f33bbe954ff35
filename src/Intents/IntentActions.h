#pragma once

#include "Alerts/PillarStatus.h"
#include "Intents/WindowSection.h"
#include "Intents/ControlHost.h"
#include "Settings/AlertProfile.h"

#include <QList>
#include <QPointer>
#include <QUuid>

#include <optional>

namespace Orlicat {

struct FocusRequest;

// The overview sentence and the current status of each evaluated pillar, in
// the engine's order.
struct StatusReport
{
    QString overview;
    QList<PillarStatus> statuses;
    // Why notifications are held back now, and until when; none while they are delivered.
    std::optional<QString> silence;
    // Settings that could not be read and were reset, said once.
    std::optional<QString> settingsReset;
    // What Orlicat cannot use while this lasts, and why: settings it cannot
    // read or save in this run, folders of its own it refuses.
    QStringList unusable;
};

// What the command-line verbs ask of the running application beyond the
// widget's controls. Main thread.
class IntentActions : public ControlHost
{
    Q_OBJECT

public:
    using ControlHost::ControlHost;

    virtual StatusReport statusReport() const = 0;
    // The stored profiles, in stored order (the built-in ones on a fresh installation).
    virtual QList<AlertProfile> profiles() const = 0;
    // Activates the stored profile with `id` and returns it as it was; none
    // when no profile has that id, and nothing changes.
    virtual std::optional<AlertProfile> activateProfile(const QUuid &id) = 0;
    // Applies the request and says what it did: the profile in force and whether notifications are muted.
    virtual QString applyFocus(const FocusRequest &request) = 0;
    virtual void openSection(const WindowSection &section) = 0;
    // Shows the popover, as a click on the tray icon does.
    virtual void openPopover() = 0;
    // Whether this computer has the section: a pillar's page only while the pillar is there.
    virtual bool canOpen(const WindowSection &section) const
    {
        Q_UNUSED(section);
        return true;
    }
};

// Where the control service finds the intent host; held weakly, the
// application owns it.
class IntentEnvironment
{
public:
    static IntentActions *actions() { return slot(); }
    static void setActions(IntentActions *actions) { slot() = actions; }

private:
    static QPointer<IntentActions> &slot()
    {
        static QPointer<IntentActions> actions;
        return actions;
    }
};

} // namespace Orlicat
