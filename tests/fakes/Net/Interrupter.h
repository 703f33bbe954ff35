#pragma once

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace Orlicat::TestNet {

// Interrupts the thread that creates it with a caught signal every 20 ms while it
// lives, so that blocking socket calls there return EINTR. The no-op handler stays
// installed afterwards: a signal still in flight must not end the process.
class Interrupter
{
public:
    Interrupter()
        : m_target(::pthread_self())
    {
        struct sigaction action {};
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0; // no SA_RESTART: interrupted calls fail with EINTR
        ::sigaction(SIGUSR2, &action, nullptr);
        m_thread = std::thread([this] {
            while (!m_stop.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                ::pthread_kill(m_target, SIGUSR2);
                ++m_sent;
            }
        });
    }
    ~Interrupter()
    {
        m_stop.store(true);
        m_thread.join();
    }
    Interrupter(const Interrupter &) = delete;
    Interrupter &operator=(const Interrupter &) = delete;

    int sent() const { return m_sent.load(); }

private:
    const pthread_t m_target;
    std::atomic<bool> m_stop { false };
    std::atomic<int> m_sent { 0 };
    std::thread m_thread;
};

} // namespace Orlicat::TestNet
