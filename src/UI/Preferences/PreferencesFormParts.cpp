/*
 * Backs the settings form with small QObject parts that each hold one piece of state and report
 * changes by signal. Ping targets are edited in a working copy and reach the stored settings only
 * through a save. Work that touches the disk, such as history sizes and the autostart entry, runs
 * on serial queues, and its answers come back later through callbacks that update the members.
 * Those jobs capture copies rather than the object itself, so one that hangs depends on no form. A
 * new language is stored at once, but shows only after a relaunch.
 */
#include "UI/Preferences/PreferencesFormParts.h"

#include "Core/LeftWork.h"
#include "Core/SerialQueue.h"
#include "History/HistoryStore.h"
#include "Platform/Desktop/AutostartEntry.h"
#include "Settings/SettingsDefault.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "UI/Preferences/PingTargetEditor.h"
#include "UI/Theme/Dialogs.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace Orlicat {

namespace {

// The texts keep the form's translation context.
QString formText(const char *text)
{
    // `text` is a variable here, so the translation tools can't collect it: each caller marks its
    // literal with QT_TRANSLATE_NOOP under this same context, or the lookup finds nothing.
    return QCoreApplication::translate("Orlicat::PreferencesForm", text);
}

// The autostart entry lives in the user's config folder, which may sit on a
// home that stops answering: it is read and written off the event loop, in order.
SerialQueue &autostartQueue()
{
    // One for reads and writes, in order. Never destroyed: a call the folder
    // never answers may outlive every form.
    static SerialQueue *const queue = new SerialQueue(QStringLiteral("me.orlicat.autostart"));
    return *queue;
}

} // namespace

PingTargetList::PingTargetList(UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_targets(SettingsDefault::currentPingTargets(defaults))
{
}

void PingTargetList::set(const QStringList &targets)
{
    // An equal list doesn't count as an edit, so a listener that hands the list back from
    // `changed` causes no loop.
    if (targets == m_targets)
        return;
    m_targets = targets;
    m_edited = true;
    Q_EMIT changed();
}

// Emits no `changed`, unlike the other edits, and stores nothing until save() is called.
void PingTargetList::setAt(int index, const QString &text)
{
    if (index < 0 || index >= m_targets.size())
        return;
    m_targets[index] = text;
    m_edited = true;
}

void PingTargetList::add()
{
    if (m_targets.size() >= PingTargetEditor::maxTargets)
        return;
    // A blank row leaves `m_edited` alone: save() has nothing to write for it, and followStored()
    // may replace it with the stored list.
    m_targets.append(QString());
    Q_EMIT changed();
}

void PingTargetList::remove(int index)
{
    // The last entry can't be removed, so the editor keeps at least one row.
    if (index < 0 || index >= m_targets.size() || m_targets.size() <= 1)
        return;
    m_targets.removeAt(index);
    m_edited = true;
    Q_EMIT changed();
    // Writes the whole copy, so text typed earlier into other entries is stored along with the
    // removal.
    save();
}

void PingTargetList::save()
{
    if (!m_edited)
        return;
    // Cleans into a separate list: " host " is stored as "host" if usable, while the working copy
    // keeps its spaces until followStored() or discardEdits() reloads it.
    QStringList stored;
    for (const QString &entry : std::as_const(m_targets)) {
        const QString trimmed = entry.trimmed();
        if (SettingsDefault::isUsablePingTarget(trimmed))
            stored.append(trimmed);
    }
    if (stored.isEmpty())
        stored = SettingsDefault::defaultPingTargets();
    m_defaults.setValue(SettingsKey::pingTargets, stored);
    // Cleared only after the write, so a followStored() reached from within setValue() would still
    // leave the copy alone.
    m_edited = false;
}

void PingTargetList::discardEdits()
{
    m_edited = false;
    m_targets = SettingsDefault::currentPingTargets(m_defaults);
    Q_EMIT changed();
}

void PingTargetList::followStored()
{
    if (m_edited)
        return;
    const QStringList stored = SettingsDefault::currentPingTargets(m_defaults);
    if (stored != m_targets) {
        m_targets = stored;
        Q_EMIT changed();
    }
}

NotificationStatus::NotificationStatus(Reader read, QObject *parent)
    : QObject(parent)
    , m_read(std::move(read))
{
}

void NotificationStatus::refresh()
{
    if (!m_read) {
        m_status.reset();
        return;
    }
    // The answer touches members, so `this` goes along as the context that bounds how long it may
    // be delivered.
    m_read(this, [this](std::optional<NotificationAuthorization> status) {
        if (status == m_status)
            return;
        m_status = status;
        Q_EMIT changed();
    });
}

void NotificationStatus::askIfUndetermined()
{
    // Before the first answer the optional is empty, which compares unequal to any value, so
    // nothing is asked.
    if (m_status == NotificationAuthorization::notDetermined)
        refresh();
}

HistoryFiles::HistoryFiles(std::function<quint64()> bytes, HistoryStore *store, QObject *parent)
    : QObject(parent)
    , m_bytes(std::move(bytes))
    , m_store(store)
{
}

void HistoryFiles::refresh()
{
    std::function<quint64()> read = m_bytes;
    if (!read && m_store) {
        HistoryStore &store = *m_store;
        // The paths are collected here, so the job on the queue touches neither this object nor
        // the store.
        const QStringList files{store.url(), store.processes().url(), store.events().url(), store.speedTests().url()};
        read = [files] {
            quint64 total = 0;
            for (const QString &file : files) {
                const QFileInfo info(file);
                if (info.exists())
                    total += quint64(info.size());
            }
            return total;
        };
    }
    // With neither source, the last known size stays.
    if (!read)
        return;
    // Never destroyed: a stat the data folder never answers may outlive every form.
    static SerialQueue *const queue = new SerialQueue(QStringLiteral("me.orlicat.history-size"));
    const quint64 asked = ++m_asked;
    // A stat that never returns must not hold the program's end.
    LeftWork::runOn(*queue, this, std::move(read), [this, asked](quint64 size) {
        // If questions 1 and 2 are both open, answer 1 finds `m_asked` at 2 and is dropped.
        if (asked == m_asked)
            setSize(size);
    });
}

void HistoryFiles::setSize(quint64 size)
{
    ++m_asked; // an answer still on its way is older than this
    // Tested after the count is raised, so older answers lapse even when the size stays the same.
    if (size == m_size)
        return;
    m_size = size;
    Q_EMIT sizeChanged();
}

void HistoryFiles::confirmDelete()
{
    Confirmation::ask({formText(QT_TRANSLATE_NOOP("Orlicat::PreferencesForm", "Delete all history?")),
                       formText(QT_TRANSLATE_NOOP("Orlicat::PreferencesForm",
                                                  "Charts for 24h and 7d, the events log, the weekly summary and "
                                                  "the speed test results will start over. This can't be undone.")),
                       formText(QT_TRANSLATE_NOOP("Orlicat::PreferencesForm", "Delete"))},
                      this, [this](bool confirmed) {
                          if (!confirmed)
                              return;
                          if (m_store)
                              m_store->deleteAll();
                          setSize(0);
                      });
}

LaunchAtLogin::LaunchAtLogin(std::shared_ptr<AutostartEntry> entry, QObject *parent)
    : QObject(parent)
    , m_entry(std::move(entry))
{
}

void LaunchAtLogin::read()
{
    if (!m_entry)
        return;
    // The job holds its own shared pointer, which keeps the entry alive if this object goes first.
    LeftWork::runOn(autostartQueue(), this, [entry = m_entry] { return entry->isEnabled(); }, [this](bool enabled) {
        if (enabled == m_enabled)
            return;
        m_enabled = enabled;
        Q_EMIT changed();
    });
}

void LaunchAtLogin::set(bool enabled)
{
    if (!m_entry)
        return;
    // `tried` tells "already as wanted" from "changed without error": only a real attempt may
    // replace or clear the error shown earlier.
    struct Outcome
    {
        bool tried = false;
        std::optional<QString> error;
        bool enabled = false;
    };
    LeftWork::runOn(autostartQueue(), this, [entry = m_entry, enabled] {
        Outcome outcome;
        if (entry->isEnabled() != enabled) {
            outcome.tried = true;
            outcome.error = entry->setEnabled(enabled);
        }
        outcome.enabled = entry->isEnabled();
        return outcome;
    }, [this](const Outcome &outcome) {
        if (outcome.tried) {
            const char *failed = QT_TRANSLATE_NOOP("Orlicat::PreferencesForm", "Couldn't change: %1");
            m_error = outcome.error ? std::optional(formText(failed).arg(*outcome.error)) : std::nullopt;
        }
        // The switch shows what the entry now says, a failure or not.
        m_enabled = outcome.enabled;
        // Emitted even when `m_enabled` stays the same: after a failed switch-on it is still
        // false, and the switch has to fall back.
        Q_EMIT changed();
    });
}

LanguageChoice::LanguageChoice(UserDefaults &defaults, std::function<bool()> startNewInstance,
                               std::function<void()> quit, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_startNewInstance(std::move(startNewInstance))
    , m_quit(std::move(quit))
    , m_language(currentAppLanguage(defaults))
{
}

void LanguageChoice::set(AppLanguage language)
{
    if (language == m_language)
        return;
    m_language = language;
    apply(language, m_defaults);
    Q_EMIT changed();
}

bool LanguageChoice::needsRestart() const
{
    // Choosing the launch language again makes this false without a restart.
    return m_language != appLanguageAtLaunch(m_defaults);
}

void LanguageChoice::relaunch()
{
    if (!m_startNewInstance || !m_startNewInstance())
        return; // this one keeps running
    // Queued, so quitting starts only after the caller has returned to the event loop; the call
    // lapses if this object is destroyed before.
    if (m_quit)
        QMetaObject::invokeMethod(this, m_quit, Qt::QueuedConnection);
}

} // namespace Orlicat
