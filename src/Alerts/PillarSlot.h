/*
 * Holds the published values of one pillar for observers. The four values are independent: setting
 * the status does not update the level, advice or action, so the owner has to call each setter.
 */
#pragma once

#include "Alerts/PillarStatus.h"

#include <QObject>

#include <optional>

namespace Orlicat {

// Observable holder of one pillar's published status and its parts; each
// field notifies only when its own value changes.
class PillarSlot final : public QObject
{
    Q_OBJECT

public:
    explicit PillarSlot(Pillar pillar, QObject *parent = nullptr);

    Pillar pillar() const { return m_pillar; }
    const std::optional<PillarStatus> &status() const { return m_status; }
    AlertLevel level() const { return m_level; }
    const std::optional<QString> &advice() const { return m_advice; }
    const std::optional<AdviceAction> &action() const { return m_action; }

    void setStatus(const std::optional<PillarStatus> &status);
    void setLevel(AlertLevel level);
    void setAdvice(const std::optional<QString> &advice);
    void setAction(const std::optional<AdviceAction> &action);

Q_SIGNALS:
    void statusChanged();
    void levelChanged();
    void adviceChanged();
    void actionChanged();

private:
    // Fixed at construction, so there is no setter or signal for it.
    const Pillar m_pillar;
    std::optional<PillarStatus> m_status;
    AlertLevel m_level = AlertLevel::normal;
    std::optional<QString> m_advice;
    std::optional<AdviceAction> m_action;
};

} // namespace Orlicat
