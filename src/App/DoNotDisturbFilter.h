#pragma once

#include "Alerts/FocusFilterPlan.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace Orlicat {

class DoNotDisturbSource;
class UserDefaults;

// The desktop's Do Not Disturb as Orlicat's focus filter: while it is on, the
// profile and mute chosen in the settings apply; when it ends, the profile it
// replaced comes back. The state in force at launch is applied once the
// desktop has answered, then every change of it or of the two settings.
class DoNotDisturbFilter final : public QObject
{
    Q_OBJECT

public:
    using Apply = std::function<void(const FocusRequest &)>;

    // `source` may be null (nothing to read: no filter); it must outlive this.
    DoNotDisturbFilter(DoNotDisturbSource *source, UserDefaults &defaults, Apply apply, QObject *parent = nullptr);

    // Waits at most `settleMs` for the first answer, then applies.
    void start(int settleMs = 3000);

    // The request for a Do Not Disturb reading: none unless it is known to be on.
    static FocusRequest request(std::optional<bool> on, const UserDefaults &defaults);

private:
    void scheduleUpdate();
    void update();

    QPointer<DoNotDisturbSource> m_source;
    UserDefaults &m_defaults;
    Apply m_apply;
    bool m_started = false;
    bool m_updateScheduled = false;
    std::optional<FocusRequest> m_applied;
};

} // namespace Orlicat
