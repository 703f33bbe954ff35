/*
 * Ejects external volumes from a page and shows how that went. One shared object keeps a phase for
 * each volume path; buttons and result blocks look up their own path whenever the phases change.
 * An eject checks the current volume list, asks first if other volumes share the disk, marks the
 * path as ejecting and then calls the ejector. Its answer either removes the phase or turns it
 * into busy or failed, which the result block explains, with quit buttons for the processes that
 * may be ended. The ejector can outlive the page, so its answer has to cope with the page being
 * gone.
 */
#include "UI/Window/Pillars/VolumeEjection.h"

#include "Core/DisplayText.h"
#include "Core/Format.h"
#include "Monitors/System/DiskMonitor.h"
#include "Monitors/Processes/ProcessMonitor.h"
#include "Kit/ButtonStyles.h"
#include "Kit/ClampedText.h"
#include "Kit/Fonts.h"
#include "Kit/ThemeState.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLocale>
#include <QSet>
#include <QVBoxLayout>

namespace Orlicat {

// `processes` may be null: nothing can then be terminated, and no quit button is offered. Both it
// and `defaults` are kept by address, so they have to outlive the services.
EjectionServices EjectionServices::system(ProcessMonitor *processes, UserDefaults &defaults)
{
    // One for the program, so that an eject keeps running after its page has
    // gone. Never destroyed: its queue's thread cannot be waited for once the
    // application object has gone, at exit.
    static const std::shared_ptr<VolumeEjector> shared(new VolumeEjector(VolumeEjector::Setup::system()),
                                                       [](VolumeEjector *) {});
    EjectionServices s;
    s.ejector = shared;
    s.siblings = [](const ExternalVolume &volume, const QList<ExternalVolume> &volumes) {
        return VolumeEjector::siblings(volume, volumes);
    };
    // The walk's last look: nothing of /proc is read on the event loop.
    s.canTerminate = [processes](qint32 pid) { return processes && processes->canTerminate(pid); };
    s.actions = ProcessActions::Environment::system(processes);
    s.defaults = &defaults;
    return s;
}

VolumeEjection::VolumeEjection(EjectionServices services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

// None means that this path has neither a running eject nor a result to report.
std::optional<EjectPhase> VolumeEjection::phase(const QString &path) const
{
    const auto found = m_phases.constFind(path);
    if (found == m_phases.constEnd())
        return std::nullopt;
    return *found;
}

void VolumeEjection::eject(const ExternalVolume &volume, DiskMonitor &disk)
{
    const QList<ExternalVolume> listed = disk.externalVolumes().volumes();
    // Looked up again by path, because the caller's volume dates from when its button was made. A
    // volume no longer listed is quietly ignored.
    const auto current = std::find_if(listed.cbegin(), listed.cend(),
                                      [&volume](const ExternalVolume &v) { return v.path == volume.path; });
    if (current == listed.cend())
        return;
    const ExternalVolume target = *current;
    // Blocks only a second eject of the same path while one is running; after busy or failed the
    // user can try again.
    if (const auto running = phase(target.path); running && running->kind == EjectPhase::Kind::ejecting)
        return;
    // Asking the storage service again here would wait on it on the event loop.
    if (!target.isEjectable)
        return;
    // Without a siblings function the volume counts as alone on its disk and is ejected without a
    // question.
    const QList<ExternalVolume> others = m_services.siblings ? m_services.siblings(target, listed) : QList<ExternalVolume>();
    if (others.isEmpty()) {
        start(target, disk);
        return;
    }
    // Asked about the volume as listed now; the answer ejects it only if it is still listed then.
    DiskMonitor *monitor = &disk;
    Confirmation::ask(ejectAllRequest(target, others), this, [this, target, monitor](bool confirmed) {
        if (!confirmed)
            return;
        // The list and the phases may both have changed while the question was open, so both are
        // checked again: the volume may have been removed, or another eject of it may have begun.
        const QList<ExternalVolume> now = monitor->externalVolumes().volumes();
        if (std::none_of(now.cbegin(), now.cend(), [&target](const ExternalVolume &v) { return v.path == target.path; }))
            return;
        if (const auto running = phase(target.path); running && running->kind == EjectPhase::Kind::ejecting)
            return;
        start(target, *monitor);
    });
}

void VolumeEjection::start(const ExternalVolume &target, DiskMonitor &disk)
{
    // Returns before anything is marked; otherwise the path would stay at ejecting with no answer
    // to end it.
    if (!m_services.ejector)
        return;

    // Changed on a copy, because setPhases() compares with m_phases: a change made in place would
    // look like no change and send no signal. It is set before the ejector is called, so the
    // answer comes after it and isn't overwritten.
    QHash<QString, EjectPhase> next = m_phases;
    next.insert(target.path, EjectPhase::ejecting());
    setPhases(std::move(next));

    // The page may go before the answer; the disk monitor lives as long as the program.
    const QPointer<VolumeEjection> self(this);
    DiskMonitor *monitor = &disk;
    m_services.ejector->eject(target.path, monitor, [self, monitor, path = target.path](const EjectOutcome &outcome) {
        if (self) {
            // Starts from the phases as they are now, not as they were at the start, so that
            // results of other volumes ejected meanwhile are kept.
            QHash<QString, EjectPhase> next = self->m_phases;
            switch (outcome.kind) {
            case EjectOutcome::Kind::busy: next.insert(path, EjectPhase::busy(outcome.processes)); break;
            case EjectOutcome::Kind::failed: next.insert(path, EjectPhase::failed(outcome.error)); break;
            // Success needs no text, so the entry just goes; the refresh below then brings the
            // volume list up to date.
            case EjectOutcome::Kind::ejected: next.remove(path); break;
            }
            self->setPhases(std::move(next));
        }
        // Outside the check of `self`, so the list is refreshed even if the page has gone by now.
        if (outcome.kind == EjectOutcome::Kind::ejected)
            monitor->externalVolumes().refresh();
    });
}

// Forgets the phases of volumes that are no longer listed. Phases are kept by path, so without
// this an old failure would show up again when a volume returns at the same path.
void VolumeEjection::prune(const QList<ExternalVolume> &listed)
{
    QSet<QString> paths;
    for (const ExternalVolume &volume : listed)
        paths.insert(volume.path);
    QHash<QString, EjectPhase> kept;
    for (auto it = m_phases.cbegin(); it != m_phases.cend(); ++it) {
        if (paths.contains(it.key()))
            kept.insert(it.key(), it.value());
    }
    // `kept` holds nothing but entries of m_phases, so an equal size means that nothing was
    // dropped.
    if (kept.size() < m_phases.size())
        setPhases(std::move(kept));
}

ConfirmationRequest VolumeEjection::ejectAllRequest(const ExternalVolume &volume, const QList<ExternalVolume> &siblings)
{
    QStringList names;
    for (const ExternalVolume &other : siblings)
        names.append(QStringLiteral("\u201C%1\u201D").arg(outsideName(other.name)));
    // The separated list follows the locale: two names become “A” and “B” in English.
    return {QCoreApplication::translate("VolumeEjection", "Eject “%1” and the other volumes on its disk?").arg(outsideName(volume.name)),
            QCoreApplication::translate("VolumeEjection", "These volumes are on the same disk and will be ejected too: %1.").arg(QLocale().createSeparatedList(names)),
            QCoreApplication::translate("VolumeEjection", "Eject All")};
}

QString VolumeEjection::usage(const BlockingProcess &process)
{
    // A process can block the disk with no file open, by its working folder; that case gets words
    // instead of a zero. One file has its own text for the singular, and 3 gives "3 open files".
    if (process.openFiles <= 0)
        return QCoreApplication::translate("VolumeEjection", "working in a folder on this disk");
    if (process.openFiles == 1)
        return QCoreApplication::translate("VolumeEjection", "1 open file");
    return QCoreApplication::translate("VolumeEjection", "%1 open files").arg(Format::number(process.openFiles, 0));
}

// The only place that writes m_phases, so the signal goes out once for each real change and not at
// all for an equal set.
void VolumeEjection::setPhases(QHash<QString, EjectPhase> phases)
{
    if (phases == m_phases)
        return;
    m_phases = std::move(phases);
    Q_EMIT phasesChanged();
}

// The disk monitor is kept by reference and has to outlive the button. The ejection is checked
// before each use instead.
EjectButton::EjectButton(const ExternalVolume &volume, VolumeEjection &ejection, DiskMonitor &disk, QWidget *parent)
    : QWidget(parent)
    , m_volume(volume)
    , m_ejection(&ejection)
    , m_disk(disk)
    , m_button(new TextLinkButton(QString(), true, this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(m_button);
    m_button->setFont(styledFont(TextStyle::subheadline));
    //: Spoken name of the eject button of one volume
    m_button->setAccessibleName(QCoreApplication::translate("VolumeEjection", "Eject %1").arg(outsideName(volume.name)));
    connect(m_button, &TextLinkButton::clicked, this, [this] {
        if (m_ejection)
            m_ejection->eject(m_volume, m_disk);
    });
    connect(&ejection, &VolumeEjection::phasesChanged, this, &EjectButton::apply);
    // The volume may already have a phase, for example when its row is built anew during an eject,
    // so the button must not wait for the next signal.
    apply();
}

// The signal doesn't say which path changed, so each button looks up its own and sets both text
// and state every time. Disabling it goes with eject(), which ignores a path already being
// ejected.
void EjectButton::apply()
{
    const auto phase = m_ejection ? m_ejection->phase(m_volume.path) : std::nullopt;
    const bool ejecting = phase && phase->kind == EjectPhase::Kind::ejecting;
    m_button->setText(ejecting ? QCoreApplication::translate("VolumeEjection", "Ejecting…") : QCoreApplication::translate("VolumeEjection", "Eject"));
    m_button->setEnabled(!ejecting);
}

EjectResult::EjectResult(const ExternalVolume &volume, VolumeEjection &ejection, QWidget *parent)
    : QWidget(parent)
    , m_volume(volume)
    , m_ejection(&ejection)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 6, 0, 6);
    m_column->setSpacing(4);
    connect(&ejection, &VolumeEjection::phasesChanged, this, &EjectResult::apply);
    // The colours are set when the lines are made. Forgetting what was shown makes apply() build
    // them again, although the phase is the same.
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, [this] {
        m_shown.reset();
        apply();
    });
    // Needed before apply(), which returns at once when there is no phase and would leave an empty
    // block visible.
    setVisible(false);
    apply();
}

QStringList EjectResult::texts() const
{
    QStringList texts;
    for (const ClampedText *label : findChildren<ClampedText *>())
        texts.append(label->text());
    return texts;
}

void EjectResult::clear()
{
    // Deletes the labels and rows themselves. The quit buttons are children of the rows and go
    // with them, so m_quits is only emptied.
    for (QWidget *line : std::as_const(m_lines))
        delete line;
    m_lines.clear();
    m_quits.clear();
}

// Rebuilds the block from the volume's phase instead of adjusting the lines one by one, and hides
// it when there is nothing to tell.
void EjectResult::apply()
{
    // A running eject shows nothing of its own.
    std::optional<EjectPhase> phase;
    if (m_ejection) {
        if (std::optional<EjectPhase> current = m_ejection->phase(m_volume.path);
            current && current->kind != EjectPhase::Kind::ejecting)
            phase = std::move(current);
    }
    // Having no phase counts as already shown only when no lines are left. After a palette change
    // m_shown is empty too, and old lines must then still be cleared.
    if (phase == m_shown && (phase || m_lines.isEmpty()))
        return;
    m_shown = phase;
    clear();
    setVisible(phase.has_value());
    if (!phase)
        return;

    const Palette &palette = ThemeState::shared().palette();
    const auto addText = [this, &palette](const QString &text) {
        auto *label = new WrappingLabel(text);
        label->setFont(styledFont(TextStyle::subheadline));
        label->setColor(palette.secondary);
        m_column->addWidget(label);
        m_lines.append(label);
    };
    if (phase->kind == EjectPhase::Kind::failed) {
        addText(phase->message);
        return;
    }
    // Running and failed ejects are dealt with above, so from here on the volume is busy.
    addText(QCoreApplication::translate("VolumeEjection", "“%1” is in use. Quit what is using it, then eject again.").arg(outsideName(m_volume.name)));
    // m_ejection can be used without a check, since `phase` is set only if it was there.
    const EjectionServices &services = m_ejection->services();
    for (const BlockingProcess &process : std::as_const(phase->processes)) {
        auto *row = new QWidget;
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto *text = new ClampedText(1);
        text->setFont(styledFont(TextStyle::subheadline));
        text->setColor(palette.primary);
        text->setText(outsideName(process.name) + QStringLiteral(" · ") + VolumeEjection::usage(process));
        line->addWidget(text, 1);
        // The button appears only if this process may be ended and there are defaults to build it
        // with; otherwise the row just names the process and what it uses.
        if (services.canTerminate && services.canTerminate(process.pid) && services.defaults) {
            auto *quit = new AdviceActionButton(services.actions, *services.defaults);
            quit->setAction(AdviceAction::quit(ProcessRef{process.pid, 0, process.name, QString()}));
            line->addWidget(quit);
            m_quits.append(quit);
        }
        m_column->addWidget(row);
        // The row is listed for clear(), which has to remove it before the next rebuild.
        m_lines.append(row);
    }
}

// Owns the one VolumeEjection that the page's buttons and results share, which is how a click on a
// button reaches the result block of the same volume.
PageEjectControls::PageEjectControls(DiskMonitor &disk, EjectionServices services)
    : m_disk(disk)
    , m_ejection(std::make_unique<VolumeEjection>(std::move(services)))
{
}

PageEjectControls::~PageEjectControls() = default;

// The new widget isn't kept here: it belongs to `parent`, or to the caller when that is null.
QWidget *PageEjectControls::makeButton(const ExternalVolume &volume, QWidget *parent)
{
    return new EjectButton(volume, *m_ejection, m_disk, parent);
}

QWidget *PageEjectControls::makeResult(const ExternalVolume &volume, QWidget *parent)
{
    return new EjectResult(volume, *m_ejection, parent);
}

// Meant to be given the full current list, because the phase of any volume missing from it is
// dropped.
void PageEjectControls::prune(const QList<ExternalVolume> &listed)
{
    m_ejection->prune(listed);
}

} // namespace Orlicat
