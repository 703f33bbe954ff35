/*
 * Answers each key from the values that were set or loaded, then from the registered defaults; one
 * mutex guards these maps and the flags beside them. What a file read brings, whether from a
 * constructor's load() or from the queued job in read(), is merged in by adopt(). setValue() and
 * remove() change the maps and mark them dirty under the mutex, then release it before they
 * schedule a flush and emit changed(). Saving starts with takeUnsaved(), which hands out a copy
 * and clears the dirty mark; markUnsaved() puts the mark back.
 */
#include "Settings/UserDefaults.h"

#include "Core/Clock.h"
#include "Core/LeftWork.h"
#include "Core/SafeFile.h"
#include "Core/AbandonableQueue.h"
#include "Settings/SettingsFolder.h"
#include "Core/UserHomes.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QStandardPaths>

#include <condition_variable>
#include <limits>
#include <mutex>
#include <utility>

Q_LOGGING_CATEGORY(lcSettings, "com.ketterby.Orlicat.settings")

namespace Orlicat {

namespace {

// How long the launch waits for the program's settings file.
constexpr std::chrono::milliseconds launchReadDeadline{2000};

// QVariant's own == converts between numeric types, so without the type check an Int 1 replaced by
// a Double 1 would pass as unchanged and be neither stored nor announced.
bool sameValue(const QVariant &a, const QVariant &b)
{
    // Strict: an Int 1 and a Double 1 are different stored values.
    return a.typeId() == b.typeId() && a == b;
}

} // namespace

UserDefaults::UserDefaults(const QString &path, QObject *parent)
    : UserDefaults(path, Clock::system(), parent)
{
}

UserDefaults::UserDefaults(const QString &path, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_path(path)
    , m_clock(clock)
    , m_owner(std::make_shared<Owner>())
    , m_queue(std::make_unique<AbandonableQueue>(QStringLiteral("me.orlicat.settings")))
    , m_saver(std::make_unique<SettingsSaver>(*this, path, m_clock, m_queue.get()))
    , m_announcer(std::make_unique<SettingsAnnouncer>(*this, *m_saver))
{
    m_owner->store = this;
    load();
}

// While m_writable is false, takeUnsaved() returns before it clears m_dirty, so values set ahead
// of the file stay marked until adopt() makes the store writable.
UserDefaults::UserDefaults(const QString &path, const Clock &clock, Unread)
    : QObject(nullptr)
    , m_path(path)
    , m_clock(clock)
    , m_writable(false) // until the file was read: never written over one that could not be
    , m_fileState(FileState::unreadable)
    , m_owner(std::make_shared<Owner>())
    , m_queue(std::make_unique<AbandonableQueue>(QStringLiteral("me.orlicat.settings")))
    , m_saver(std::make_unique<SettingsSaver>(*this, path, m_clock, m_queue.get()))
    , m_announcer(std::make_unique<SettingsAnnouncer>(*this, *m_saver))
{
    m_owner->store = this;
}

// Runs the file read on the queue and waits for it up to the deadline. An answer in time is
// adopted here, in the calling thread; otherwise this returns with the store still unwritable, and
// the job itself posts the result later.
void UserDefaults::read(std::chrono::milliseconds deadline)
{
    struct Shared
    {
        std::mutex lock;
        std::condition_variable ended;
        std::optional<SettingsFile::Contents> loaded;
        // Set by the waiter when it gives up and checked by the job under the same lock, so a
        // result is either left in `loaded` or posted to the store, not both and not neither.
        bool late = false;
    };
    // Shared ownership, because the wait below can end before the job does.
    auto shared = std::make_shared<Shared>();
    // A read the folder never answers must not hold the program's end. It
    // may end after the store and its clock are gone: it takes the time now.
    m_queue->async(shared, [](Shared &shared, const QString &path, const QDateTime &now,
                              const std::shared_ptr<Owner> &owner, const std::shared_ptr<void> &) {
        SettingsFile::Contents loaded;
        // Asked first, so that in a refused folder no temporary file is removed and the settings
        // are not read.
        if (std::optional<QString> why = SettingsFolder::refusal(path)) {
            loaded.refusal = std::move(why);
            loaded.state = FileState::unreadable;
            loaded.writable = false;
        } else {
            // What a save killed midway left beside the settings, before anything is saved again.
            if (const int removed = SafeFile::removeStaleTemporaries(path, QDateTime::currentDateTimeUtc()))
                qCInfo(lcSettings) << "settings: removed" << removed
                                   << "temporary files a stopped save of the settings left";
            loaded = SettingsFile::read(path, now, false);
        }
        {
            const std::lock_guard guard(shared.lock);
            if (!shared.late) {
                shared.loaded = std::move(loaded);
                shared.ended.notify_all();
                return;
            }
        }
        // Late: the store's thread takes it in, unless the store has gone meanwhile.
        {
            // The destructor clears `store` under this lock, so the store cannot go between the
            // check and the posting. Once posted, Qt drops the call if the store is destroyed
            // before it runs.
            const QMutexLocker locker(&owner->lock);
            if (UserDefaults *store = owner->store)
                QMetaObject::invokeMethod(
                    store, [store, loaded = std::move(loaded)]() mutable { store->adopt(std::move(loaded), true); },
                    Qt::QueuedConnection);
        }
    }, m_path, m_clock.now(), m_owner, LeftWork::counted());
    std::unique_lock guard(shared->lock);
    // The predicate covers a job that ended before the wait began as well as a spurious wake-up.
    if (shared->ended.wait_for(guard, deadline, [&] { return shared->loaded.has_value(); })) {
        SettingsFile::Contents loaded = std::move(*shared->loaded);
        guard.unlock();
        adopt(std::move(loaded), false);
        return;
    }
    // The lock is held again once the wait returns, so the job cannot slip its result in between
    // the last check and this mark.
    shared->late = true;
    guard.unlock();
    qCWarning(lcSettings).noquote() << "settings: the settings folder does not answer; the defaults are in force"
                                    << "and nothing is saved until" << m_path << "has been read";
    m_saver->setSaveError(SettingsSaver::notAnswering());
}

// Merges a finished read into the store. A `late` one also has to tell readers who have already
// seen the defaults, so it emits changed() for each key whose visible value differs and schedules
// a flush.
void UserDefaults::adopt(SettingsFile::Contents loaded, bool late)
{
    // A refusal leaves the maps as they are: the defaults and whatever this run has set stay in
    // force, in memory only.
    if (loaded.refusal) {
        qCWarning(lcSettings).noquote() << *loaded.refusal;
        {
            QMutexLocker lock(&m_mutex);
            m_readOnly = true; // nothing is ever written to a refused folder
            m_writable = false;
            m_fileState = FileState::unreadable;
        }
        m_saver->setSaveError(*loaded.refusal);
        return;
    }
    QStringList changedKeys;
    bool dirty = false;
    {
        QMutexLocker lock(&m_mutex);
        // A key this run set before the file came keeps the newer value.
        for (auto it = loaded.persistent.constBegin(); it != loaded.persistent.constEnd(); ++it) {
            if (m_persistent.contains(it.key()))
                continue;
            // The key is not in m_persistent here, so this is its default. A file value equal to
            // the default is stored but not reported as changed.
            const QVariant before = effectiveLocked(it.key());
            m_persistent.insert(it.key(), it.value());
            if (!sameValue(before, it.value()))
                changedKeys.append(it.key());
        }
        // Runs after the merge above, so an unreadable entry is dropped when this run has set its
        // key, just as setValue() would have dropped it.
        for (auto it = loaded.unreadable.constBegin(); it != loaded.unreadable.constEnd(); ++it) {
            if (!m_persistent.contains(it.key()))
                m_unreadable.insert(it.key(), it.value());
        }
        m_fileState = loaded.state;
        m_writable = loaded.writable;
        if (loaded.keptAs)
            m_setAsideFile = loaded.keptAs;
        dirty = m_dirty;
    }
    // The mutex is free from here on. It is not recursive, so a slot that called value() while it
    // was held would deadlock.
    if (loaded.keptAs)
        Q_EMIT fileSetAside();
    // Said where the person looks: a save that can never happen has its reason.
    if (loaded.readError)
        m_saver->setSaveError(*loaded.readError);
    if (!late)
        return;
    qCInfo(lcSettings).noquote() << "settings: read" << m_path << "late; its values are in force now";
    // Lifts the error that read() set when it gave up waiting, now that saving is possible.
    if (loaded.writable)
        m_saver->setSaveError(std::nullopt);
    // `dirty` counts even when no visible value changed: what was set while the store was
    // unwritable has not been handed to the saver yet.
    if (!changedKeys.isEmpty() || dirty)
        m_announcer->scheduleFlush(!changedKeys.isEmpty());
    for (const QString &key : std::as_const(changedKeys))
        Q_EMIT changed(key);
}

// m_owner and m_queue stay null here. m_readOnly is set before load(), which passes it on to the
// file reader.
UserDefaults::UserDefaults(const QString &path, const Clock &clock, ReadOnly)
    : QObject(nullptr)
    , m_path(path)
    , m_clock(clock)
    , m_readOnly(true)
    , m_saver(std::make_unique<SettingsSaver>(*this, path, m_clock, nullptr))
    , m_announcer(std::make_unique<SettingsAnnouncer>(*this, *m_saver))
{
    load();
    // Has to follow load(), because adopt() overwrites m_writable with what the read reported.
    m_writable = false;
}

std::unique_ptr<UserDefaults> UserDefaults::readOnly(const QString &path)
{
    return std::unique_ptr<UserDefaults>(new UserDefaults(path, Clock::system(), ReadOnly{}));
}

UserDefaults::UserDefaults(const QString &path, const QString &why)
    : QObject(nullptr)
    , m_path(path)
    , m_clock(Clock::system())
    , m_writable(false)
    , m_readOnly(true) // nothing is ever written to a refused folder
    , m_fileState(FileState::unreadable)
    , m_saver(std::make_unique<SettingsSaver>(*this, path, m_clock, nullptr, why))
    , m_announcer(std::make_unique<SettingsAnnouncer>(*this, *m_saver))
{
    qCWarning(lcSettings).noquote() << why;
}

std::unique_ptr<UserDefaults> UserDefaults::refused(const QString &path, const QString &why)
{
    return std::unique_ptr<UserDefaults>(new UserDefaults(path, why));
}

UserDefaults::~UserDefaults()
{
    // Must come before the lines below: the read-only and refused constructors leave m_owner and
    // m_queue null.
    if (m_readOnly)
        return;
    m_saver->sync();
    m_saver->stop();
    {
        // From here a read that ends late finds no store and drops its result.
        const QMutexLocker locker(&m_owner->lock);
        m_owner->store = nullptr;
    }
    // A write that does not end is left behind rather than awaited.
    m_queue->abandon();
}

QString UserDefaults::standardPath()
{
    return UserHomes::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/orlicat/settings.json");
}

// The static's initializer runs once; other threads that call meanwhile wait until it has
// finished, the read's deadline included.
UserDefaults &UserDefaults::standard()
{
    // Never destroyed: components may read settings until the very end. The
    // quit saves it as its first step; writes of a turn are saved at its end.
    static UserDefaults *const shared = [] {
        auto *defaults = new UserDefaults(standardPath(), Clock::system(), Unread{});
        // Done before read(), so that a late result, queued to the store's thread, is adopted in
        // the application's thread even when the first use came from another one.
        if (auto *app = QCoreApplication::instance())
            defaults->moveToThread(app->thread());
        // The folder may sit on a home that does not answer: the launch goes on without it.
        defaults->read(UserHomes::launchWait(UserHomes::Home::config, launchReadDeadline));
        return defaults;
    }();
    return *shared;
}

// The caller must hold m_mutex. A key's own value hides its default even when the two are equal,
// and a key with neither gives an invalid QVariant.
QVariant UserDefaults::effectiveLocked(const QString &key) const
{
    auto it = m_persistent.constFind(key);
    if (it != m_persistent.constEnd())
        return *it;
    return m_registered.value(key);
}

QVariant UserDefaults::value(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return effectiveLocked(key);
}

QVariant UserDefaults::persistentValue(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_persistent.value(key);
}

std::optional<QString> UserDefaults::setAsideFile() const
{
    QMutexLocker lock(&m_mutex);
    return m_setAsideFile;
}

QString UserDefaults::setAsideNotice(const QString &keptAs)
{
    //: %1 is the path of the kept file.
    return QCoreApplication::translate("UserDefaults", "Your settings file couldn't be read, so every setting is back "
                                                       "to its default. The file is kept as %1.")
        .arg(keptAs);
}

bool UserDefaults::hasUnreadableValue(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_unreadable.contains(key);
}

bool UserDefaults::setValue(const QString &key, const QVariant &value)
{
    const QVariant stored = SettingsFile::normalized(value);
    if (!stored.isValid()) {
        qCWarning(lcSettings).noquote() << "settings: refused a value of type" << value.typeName() << "for" << key;
        return false;
    }
    bool changed = false;
    {
        QMutexLocker lock(&m_mutex);
        const QVariant before = effectiveLocked(key);
        auto it = m_persistent.constFind(key);
        // Compares with the key's own value, not the visible one. Setting true where only a
        // default of true exists is therefore stored and saved, without changed(); a later change
        // of the default no longer affects that key.
        if (it != m_persistent.constEnd() && sameValue(*it, stored))
            return true;
        m_persistent.insert(key, stored);
        m_unreadable.remove(key);
        m_dirty = true;
        changed = !sameValue(before, stored);
    }
    m_announcer->scheduleFlush(changed);
    if (changed)
        Q_EMIT this->changed(key);
    return true;
}

void UserDefaults::remove(const QString &key)
{
    bool changed = false;
    {
        QMutexLocker lock(&m_mutex);
        // An entry that could not be read counts as something to remove: the file has to be
        // written without it, though no visible value changes.
        const bool unreadable = m_unreadable.remove(key) > 0;
        auto it = m_persistent.find(key);
        if (it == m_persistent.end() && !unreadable)
            return;
        if (it != m_persistent.end()) {
            const QVariant before = *it;
            m_persistent.erase(it);
            // With the own value gone the default shows. Removing a 5 over a default of 5 gives no
            // signal; with no default the invalid QVariant differs in type, so it does.
            changed = !sameValue(before, m_registered.value(key));
        }
        m_dirty = true;
    }
    m_announcer->scheduleFlush(changed);
    if (changed)
        Q_EMIT this->changed(key);
}

void UserDefaults::registerDefaults(const QVariantMap &defaults)
{
    QStringList changedKeys;
    {
        QMutexLocker lock(&m_mutex);
        for (auto it = defaults.constBegin(); it != defaults.constEnd(); ++it) {
            const QVariant stored = SettingsFile::normalized(it.value());
            if (!stored.isValid()) {
                qCWarning(lcSettings).noquote()
                    << "settings: refused a default of type" << it.value().typeName() << "for" << it.key();
                // One refused default does not stop the others from being registered.
                continue;
            }
            const QVariant before = effectiveLocked(it.key());
            m_registered.insert(it.key(), stored);
            // Looked up again after the insert: a key with its own value still shows that value,
            // so its new default is not reported.
            if (!sameValue(before, effectiveLocked(it.key())))
                changedKeys.append(it.key());
        }
    }
    if (changedKeys.isEmpty())
        return;
    // m_dirty is left alone, since defaults are not part of what takeUnsaved() hands out.
    m_announcer->scheduleFlush(true);
    for (const QString &key : std::as_const(changedKeys))
        Q_EMIT changed(key);
}

// A Double 0.5 reads true here although intValue() gives 0 for it, and a String "true" reads
// false.
bool UserDefaults::boolValue(const QString &key) const
{
    const QVariant v = value(key);
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Double:
        return v.toDouble() != 0;
    case QMetaType::LongLong:
        return v.toLongLong() != 0;
    default:
        return false;
    }
}

// An Int beyond 2^53 may be rounded, as a double cannot hold each such number exactly.
double UserDefaults::doubleValue(const QString &key) const
{
    const QVariant v = value(key);
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        return v.toDouble();
    default:
        return 0;
    }
}

qint64 UserDefaults::intValue(const QString &key) const
{
    const QVariant v = value(key);
    switch (v.typeId()) {
    case QMetaType::Double: {
        // Truncated like a C conversion, but never out of range.
        const double d = v.toDouble();
        // Converting a double outside the 64-bit range is undefined in C++. The limit lies a
        // little below 2^63 (about 9.223e18), so 9.21e18 already gives the maximum, while -2.7
        // passes both checks and gives -2.
        if (d >= 9.2e18)
            return std::numeric_limits<qint64>::max();
        if (d <= -9.2e18)
            return std::numeric_limits<qint64>::min();
        return qint64(d);
    }
    case QMetaType::LongLong:
    case QMetaType::Bool:
        return v.toLongLong();
    default:
        return 0;
    }
}

// The type is checked first because QVariant::toString() would also turn numbers and Bools into
// text.
std::optional<QString> UserDefaults::stringValue(const QString &key) const
{
    const QVariant v = value(key);
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

std::optional<QStringList> UserDefaults::stringListValue(const QString &key) const
{
    const QVariant v = value(key);
    if (v.typeId() != QMetaType::QStringList)
        return std::nullopt;
    return v.toStringList();
}

std::optional<QByteArray> UserDefaults::bytesValue(const QString &key) const
{
    const QVariant v = value(key);
    if (v.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return v.toByteArray();
}

bool UserDefaults::isWritable() const
{
    QMutexLocker lock(&m_mutex);
    return m_writable;
}

// Tells three cases apart: not writable (the dirty mark stays), nothing new (writable, no values),
// and a copy to save. Copying and clearing the mark under one lock means that a setValue() during
// the write marks the store again and is not lost.
UserDefaults::Unsaved UserDefaults::takeUnsaved()
{
    QMutexLocker lock(&m_mutex);
    if (!m_writable)
        return {};
    if (!m_dirty)
        return {true, std::nullopt, {}};
    m_dirty = false;
    return {true, m_persistent, m_unreadable};
}

// Only the mark returns, not the failed copy: the next takeUnsaved() hands out the values as they
// are by then.
void UserDefaults::markUnsaved()
{
    QMutexLocker lock(&m_mutex);
    m_dirty = true;
}

bool UserDefaults::hasUnsaved() const
{
    QMutexLocker lock(&m_mutex);
    return m_dirty;
}

// Reads in the calling thread with no deadline, unlike read(), and adopts the result as on time,
// so no changed() is emitted.
void UserDefaults::load()
{
    adopt(SettingsFile::read(m_path, m_clock.now(), m_readOnly), false);
}

} // namespace Orlicat
