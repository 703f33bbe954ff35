#pragma once

#include "Monitors/Network/HostResolver.h"

#include <QHash>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace Orlicat::TestNet {

// A name look-up that answers from a table, counts its calls and can be held
// back until the test releases it.
class FakeLookup
{
public:
    void setAnswer(const QString &host, std::optional<SocketAddress> address)
    {
        const std::lock_guard locker(m_lock);
        if (address)
            m_answers.insert(host, *address);
        else
            m_answers.remove(host);
    }

    // While held, look-ups wait inside the call.
    void hold()
    {
        const std::lock_guard locker(m_lock);
        m_held = true;
    }
    void release()
    {
        {
            const std::lock_guard locker(m_lock);
            m_held = false;
        }
        m_changed.notify_all();
    }

    int calls() const
    {
        const std::lock_guard locker(m_lock);
        return m_calls;
    }

    // Waits until `count` look-ups have started (false after 10 s).
    bool waitForCalls(int count)
    {
        std::unique_lock locker(m_lock);
        return m_changed.wait_for(locker, std::chrono::seconds(10), [&] { return m_calls >= count; });
    }

    HostResolver::Lookup function()
    {
        return [this](const QString &host) { return lookup(host); };
    }
    // The same, for a resolver that may outlive the test's scope (a detached
    // look-up still waiting here): the look-up keeps its share of the fake.
    static HostResolver::Lookup sharedFunction(const std::shared_ptr<FakeLookup> &fake)
    {
        return [fake](const QString &host) { return fake->lookup(host); };
    }

private:
    std::optional<SocketAddress> lookup(const QString &host)
    {
        std::unique_lock locker(m_lock);
        ++m_calls;
        m_changed.notify_all();
        m_changed.wait(locker, [&] { return !m_held; });
        const auto found = m_answers.constFind(host);
        if (found == m_answers.cend())
            return std::nullopt;
        return *found;
    }

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    QHash<QString, SocketAddress> m_answers;
    bool m_held = false;
    int m_calls = 0;
};

} // namespace Orlicat::TestNet
