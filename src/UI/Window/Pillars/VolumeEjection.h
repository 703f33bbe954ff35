#pragma once

#include "Monitors/Storage/VolumeEjector.h"
#include "Readings/Mounts.h"
#include "UI/Popover/ProcessActions.h"
#include "UI/Theme/Dialogs.h"
#include "UI/Window/VolumeEjectControls.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace Orlicat {

class DiskMonitor;
class TextLinkButton;
class UserDefaults;
class WrappingLabel;

// Where the eject of one volume stands: running, refused because processes
// hold the volume, or failed with the system's words.
struct EjectPhase
{
    enum class Kind { busy, failed, ejecting };
    Kind kind = Kind::ejecting;
    QList<BlockingProcess> processes; // busy
    QString message;                  // failed

    static EjectPhase ejecting() { return {Kind::ejecting, {}, {}}; }
    static EjectPhase busy(QList<BlockingProcess> processes) { return {Kind::busy, std::move(processes), {}}; }
    static EjectPhase failed(QString message) { return {Kind::failed, {}, std::move(message)}; }

    bool operator==(const EjectPhase &) const = default;
};

// What ejecting reaches outside the page; tests replace parts.
struct EjectionServices
{
    // Shared by every page, so that an eject outlives the page that started it.
    std::shared_ptr<VolumeEjector> ejector;
    std::function<QList<ExternalVolume>(const ExternalVolume &, const QList<ExternalVolume> &)> siblings;
    // Whether a holder gets a quit button.
    std::function<bool(qint32 pid)> canTerminate;
    ProcessActions::Environment actions;
    UserDefaults *defaults = nullptr;

    // This machine: UDisks2, sysfs, and the quit sequence with names from `processes`.
    static EjectionServices system(ProcessMonitor *processes, UserDefaults &defaults);
};

// The ejections started from one page, by mount path: a click asks first
// when other volumes share the disk, runs the eject off the event loop and
// keeps what became of it until the volume leaves the list. Each page keeps
// its own; a page shown anew starts empty.
class VolumeEjection final : public QObject
{
    Q_OBJECT

public:
    explicit VolumeEjection(EjectionServices services, QObject *parent = nullptr);

    const QHash<QString, EjectPhase> &phases() const { return m_phases; }
    std::optional<EjectPhase> phase(const QString &path) const;
    const EjectionServices &services() const { return m_services; }

    // Ejects the listed copy of `volume`; nothing happens for a volume no
    // longer listed, one being ejected, one the system cannot eject (as the
    // disk monitor found it off the event loop), or when
    // the person declines ejecting the other volumes of its disk.
    void eject(const ExternalVolume &volume, DiskMonitor &disk);
    // Forgets the phases of volumes not in `listed`.
    void prune(const QList<ExternalVolume> &listed);

    // The question before ejecting a volume that shares its disk with `siblings`.
    static ConfirmationRequest ejectAllRequest(const ExternalVolume &volume, const QList<ExternalVolume> &siblings);
    // How a holder uses the disk: "working in a folder on this disk", "1 open file", "3 open files".
    static QString usage(const BlockingProcess &process);

Q_SIGNALS:
    void phasesChanged();

private:
    void start(const ExternalVolume &target, DiskMonitor &disk);
    void setPhases(QHash<QString, EjectPhase> phases);

    EjectionServices m_services;
    QHash<QString, EjectPhase> m_phases;
};

// The eject link of one volume: "Eject", or "Ejecting…" (disabled) while it runs.
class EjectButton final : public QWidget
{
    Q_OBJECT

public:
    EjectButton(const ExternalVolume &volume, VolumeEjection &ejection, DiskMonitor &disk, QWidget *parent = nullptr);

    TextLinkButton *button() const { return m_button; }

private:
    void apply();

    ExternalVolume m_volume;
    QPointer<VolumeEjection> m_ejection;
    DiskMonitor &m_disk;
    TextLinkButton *m_button;
};

// What became of a volume's eject, under its row: the system's message, or
// who holds the volume with a quit link for each one that may be quit.
// Hidden while there is nothing to say.
class EjectResult final : public QWidget
{
    Q_OBJECT

public:
    EjectResult(const ExternalVolume &volume, VolumeEjection &ejection, QWidget *parent = nullptr);

    // For tests: the lines shown, and the quit links.
    QStringList texts() const;
    QList<AdviceActionButton *> quitButtons() const { return m_quits; }

private:
    void apply();
    void clear();

    ExternalVolume m_volume;
    QPointer<VolumeEjection> m_ejection;
    std::optional<EjectPhase> m_shown;
    QVBoxLayout *m_column;
    QList<QWidget *> m_lines;
    QList<AdviceActionButton *> m_quits;
};

// The eject controls of one visit of a page, over its own VolumeEjection.
class PageEjectControls final : public VolumeEjectControls
{
public:
    PageEjectControls(DiskMonitor &disk, EjectionServices services);
    ~PageEjectControls() override;

    QWidget *makeButton(const ExternalVolume &volume, QWidget *parent) override;
    QWidget *makeResult(const ExternalVolume &volume, QWidget *parent) override;
    void prune(const QList<ExternalVolume> &listed) override;

    VolumeEjection &ejection() { return *m_ejection; }

private:
    DiskMonitor &m_disk;
    std::unique_ptr<VolumeEjection> m_ejection;
};

} // namespace Orlicat
