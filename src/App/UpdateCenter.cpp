/*
 * Keeps at most one updater, made on start, and passes check requests and the automatic-check flag
 * to it; while there is none, requests do nothing and the flag reads false.
 */
#include "App/UpdateCenter.h"

namespace Orlicat {

UpdateCenter::UpdateCenter(bool packaged, UpdaterFactory makeUpdater, QObject *parent)
    : QObject(parent)
    , m_packaged(packaged)
    , m_makeUpdater(std::move(makeUpdater))
{
}

UpdateCenter::~UpdateCenter() = default;

void UpdateCenter::start()
{
    // A program run from a build folder updates nothing.
    if (m_controller || !m_packaged || !m_makeUpdater)
        return;
    // A factory that returns null leaves `m_controller` empty, so a later start asks it again.
    m_controller = m_makeUpdater();
    if (m_controller)
        m_checksAutomatically = m_controller->automaticallyChecks();
}

void UpdateCenter::setChecksAutomatically(bool on)
{
    if (!m_controller) {
        m_checksAutomatically = false;
        return;
    }
    m_controller->setAutomaticallyChecks(on);
    m_checksAutomatically = m_controller->automaticallyChecks();
}

void UpdateCenter::checkForUpdates()
{
    if (m_controller)
        m_controller->checkForUpdates();
}

} // namespace Orlicat
