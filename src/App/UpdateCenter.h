#pragma once

#include "App/Seams/UpdateCenterSeam.h"

#include <QObject>

#include <functional>
#include <memory>

namespace Orlicat {

// What the update centre asks of an updater that can fetch new versions.
class Updater
{
public:
    virtual ~Updater() = default;
    virtual bool automaticallyChecks() const = 0;
    // The updater may refuse or adjust the change; read the flag back.
    virtual void setAutomaticallyChecks(bool on) = 0;
    virtual void checkForUpdates() = 0;
};

// Starts an updater when the program runs as an installed package and one is
// available, and mirrors its automatic-check flag. On Linux the system's
// packages bring updates, so the real factory reports no updater.
class UpdateCenter final : public QObject, public AbstractUpdateCenter
{
    Q_OBJECT

public:
    // Makes the updater; none when there is no updater to make.
    using UpdaterFactory = std::function<std::unique_ptr<Updater>()>;

    // The updater of the system: updates come through its packages.
    static std::unique_ptr<Updater> systemUpdater() { return nullptr; }

    UpdateCenter(bool packaged, UpdaterFactory makeUpdater, QObject *parent = nullptr);
    ~UpdateCenter() override;

    void start() override;
    bool canCheckForUpdates() const override { return bool(m_controller); }
    bool checksAutomatically() const override { return m_checksAutomatically; }
    void setChecksAutomatically(bool on) override;
    void checkForUpdates() override;

private:
    const bool m_packaged;
    const UpdaterFactory m_makeUpdater;
    std::unique_ptr<Updater> m_controller; // kept for the life of the process once made
    bool m_checksAutomatically = false;
};

} // namespace Orlicat
