/*
 * Move-only ownership of a descriptor, with -1 as the empty state: a move or release() leaves -1
 * behind, so the former owner has nothing to close.
 */
#pragma once

#include <unistd.h>

#include <utility>

namespace Orlicat {

// Owns one file descriptor and closes it when it goes.
class UniqueFd
{
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    ~UniqueFd() { reset(); }

    UniqueFd(UniqueFd &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    UniqueFd &operator=(UniqueFd &&other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.m_fd, -1));
        return *this;
    }
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;

    int get() const { return m_fd; }
    // 0 is a valid descriptor, so only negative numbers count as empty.
    bool isValid() const { return m_fd >= 0; }
    explicit operator bool() const { return isValid(); }

    // The caller must now close the descriptor.
    int release() { return std::exchange(m_fd, -1); }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

} // namespace Orlicat
