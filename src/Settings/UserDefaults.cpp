#include "Settings/UserDefaults.h"

#include "Core/Clock.h"
#include "Core/FileAside.h"
#include "Core/LeftWork.h"
#include "Core/PrivateFiles.h"
#include "Core/SafeFile.h"
#include "Core/SerialQueue.h"
#include "Settings/SettingsFolder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>

#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <utility>

Q_LOGGING_CATEGORY(lcSettings, "com.ketterby.Orlicat.settings")

namespace Orlicat {

namespace {

constexpr int fileFormat = 1;

// One stored value is an object with a single member naming its type, so that
// an Int stays an Int and bytes survive: {"double": 1}, {"int": 2},
// {"bool": true}, {"string": "x"}, {"strings": ["a"]}, {"bytes": "<base64>"}.
QJsonValue encode(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
        return QJsonObject{{QStringLiteral("double"), value.toDouble()}};
    case QMetaType::LongLong:
        return QJsonObject{{QStringLiteral("int"), value.toLongLong()}};
    case QMetaType::Bool:
        return QJsonObject{{QStringLiteral("bool"), value.toBool()}};
    case QMetaType::QString:
        return QJsonObject{{QStringLiteral("string"), value.toString()}};
    case QMetaType::QStringList:
        return QJsonObject{{QStringLiteral("strings"), QJsonArray::fromStringList(value.toStringList())}};
    case QMetaType::QByteArray:
        return QJsonObject{
            {QStringLiteral("bytes"), QString::fromLatin1(value.toByteArray().toBase64())}};
    default:
        return {};
    }
}

std::optional<QVariant> decode(const QJsonValue &entry)
{
    const QJsonObject object = entry.toObject();
    if (!entry.isObject() || object.size() != 1)
        return std::nullopt;
    const QString type = object.constBegin().key();
    const QJsonValue v = object.constBegin().value();
    if (type == QLatin1String("double") && v.isDouble())
        return QVariant(v.toDouble());
    if (type == QLatin1String("int") && v.isDouble()) {
        const double d = v.toDouble();
        if (std::trunc(d) != d || std::abs(d) > 9007199254740992.0) // exact in a double
            return std::nullopt;
        return QVariant(qint64(v.toInteger()));
    }
    if (type == QLatin1String("bool") && v.isBool())
        return QVariant(v.toBool());
    if (type == QLatin1String("string") && v.isString())
        return QVariant(v.toString());
    if (type == QLatin1String("strings") && v.isArray()) {
        QStringList list;
        for (const QJsonValue &item : v.toArray()) {
            if (!item.isString())
                return std::nullopt;
            list.append(item.toString());
        }
        return QVariant(list);
    }
    if (type == QLatin1String("bytes") && v.isString()) {
        const auto bytes = QByteArray::fromBase64Encoding(v.toString().toLatin1(),
                                                          QByteArray::AbortOnBase64DecodingErrors);
        if (!bytes)
            return std::nullopt;
        return QVariant(*bytes);
    }
    return std::nullopt;
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    // Strict: an Int 1 and a Double 1 are different stored values.
    return a.typeId() == b.typeId() && a == b;
}

// Why a write that has not ended is not saved yet.
QString notAnswering()
{
    return QCoreApplication::translate("UserDefaults", "the settings folder is not answering");
}

} // namespace

// What the store hands its queue: the newest state to write, and what became
// of the writes. The queue's work holds it, so a write stuck in the kernel
// outlives the store without touching it.
struct UserDefaults::Writer
{
    QMutex lock;
    QWaitCondition ended;
    const QString path;
    std::optional<QByteArray> pending; // newer than what is being written
    quint64 pendingGeneration = 0;
    quint64 settled = 0; // the newest generation whose write ended
    std::optional<QString> error; // of that write
    bool writing = false;
    UserDefaults *owner = nullptr; // cleared by the store before it goes

    explicit Writer(const QString &file) : path(file) {}

    // Runs on the queue until nothing newer is pending.
    static void drain(const std::shared_ptr<Writer> &self)
    {
        for (;;) {
            QByteArray bytes;
            quint64 generation = 0;
            {
                const QMutexLocker locker(&self->lock);
                if (!self->pending) {
                    self->writing = false;
                    return;
                }
                bytes = *std::exchange(self->pending, std::nullopt);
                generation = self->pendingGeneration;
            }
            const QString folder = QFileInfo(self->path).absolutePath();
            std::optional<QString> error;
            if (!PrivateFiles::makeFolder(folder))
                error = QStringLiteral("cannot create the folder %1").arg(folder);
            else
                error = SafeFile::write(self->path, bytes);
            const QMutexLocker locker(&self->lock);
            self->settled = generation;
            self->error = error;
            self->ended.wakeAll();
            // Posted under the lock: the store clears `owner` under it before it goes,
            // and a store that goes drops what was posted to it.
            if (self->owner)
                QMetaObject::invokeMethod(
                    self->owner, [owner = self->owner, generation, error] { owner->written(generation, error); },
                    Qt::QueuedConnection);
        }
    }
};

UserDefaults::UserDefaults(const QString &path, QObject *parent)
    : UserDefaults(path, Clock::system(), parent)
{
}

UserDefaults::UserDefaults(const QString &path, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_path(path)
    , m_clock(clock)
    , m_writer(std::make_shared<Writer>(path))
    , m_queue(std::make_unique<SerialQueue>(QStringLiteral("me.orlicat.settings")))
{
    m_writer->owner = this;
    load();
}

UserDefaults::UserDefaults(const QString &path, const Clock &clock, Unread)
    : QObject(nullptr)
    , m_path(path)
    , m_clock(clock)
    , m_writable(false) // until the file was read: never written over one that could not be
    , m_fileState(FileState::unreadable)
    , m_writer(std::make_shared<Writer>(path))
    , m_queue(std::make_unique<SerialQueue>(QStringLiteral("me.orlicat.settings")))
{
    m_writer->owner = this;
}

void UserDefaults::read(std::chrono::milliseconds deadline)
{
    struct Shared
    {
        std::mutex lock;
        std::condition_variable ended;
        std::optional<Loaded> loaded;
        bool late = false;
    };
    auto shared = std::make_shared<Shared>();
    // A read the folder never answers must not hold the program's end.
    LeftWork::begin();
    m_queue->async([shared, path = m_path, clock = &m_clock, writer = m_writer] {
        Loaded loaded;
        if (std::optional<QString> why = SettingsFolder::refusal(path)) {
            loaded.refusal = std::move(why);
            loaded.state = FileState::unreadable;
            loaded.writable = false;
        } else {
            // What a save killed midway left beside the settings, before anything is saved again.
            if (const int removed = SafeFile::removeStaleTemporaries(path, QDateTime::currentDateTimeUtc()))
                qCInfo(lcSettings) << "settings: removed" << removed
                                   << "temporary files a stopped save of the settings left";
            loaded = readFile(path, *clock, false);
        }
        {
            const std::lock_guard guard(shared->lock);
            if (!shared->late) {
                shared->loaded = std::move(loaded);
                shared->ended.notify_all();
                LeftWork::end();
                return;
            }
        }
        // Late: the store's thread takes it in, unless the store has gone meanwhile.
        {
            const QMutexLocker locker(&writer->lock);
            if (UserDefaults *store = writer->owner)
                QMetaObject::invokeMethod(
                    store, [store, loaded = std::move(loaded)]() mutable { store->adopt(std::move(loaded), true); },
                    Qt::QueuedConnection);
        }
        LeftWork::end();
    });
    std::unique_lock guard(shared->lock);
    if (shared->ended.wait_for(guard, deadline, [&] { return shared->loaded.has_value(); })) {
        Loaded loaded = std::move(*shared->loaded);
        guard.unlock();
        adopt(std::move(loaded), false);
        return;
    }
    shared->late = true;
    guard.unlock();
    qCWarning(lcSettings).noquote() << "settings: the settings folder does not answer; the defaults are in force"
                                    << "and nothing is saved until" << m_path << "has been read";
    setSaveError(notAnswering());
}

void UserDefaults::adopt(Loaded loaded, bool late)
{
    if (loaded.refusal) {
        qCWarning(lcSettings).noquote() << *loaded.refusal;
        {
            QMutexLocker lock(&m_mutex);
            m_readOnly = true; // nothing is ever written to a refused folder
            m_writable = false;
            m_fileState = FileState::unreadable;
        }
        setSaveError(*loaded.refusal);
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
            const QVariant before = effectiveLocked(it.key());
            m_persistent.insert(it.key(), it.value());
            if (!sameValue(before, it.value()))
                changedKeys.append(it.key());
        }
        for (auto it = loaded.unreadable.constBegin(); it != loaded.unreadable.constEnd(); ++it) {
            if (!m_persistent.contains(it.key()))
                m_unreadable.insert(it.key(), it.value());
        }
        m_fileState = loaded.state;
        m_writable = loaded.writable;
        dirty = m_dirty;
    }
    if (!late)
        return;
    qCInfo(lcSettings).noquote() << "settings: read" << m_path << "late; its values are in force now";
    if (loaded.writable)
        setSaveError(std::nullopt);
    if (!changedKeys.isEmpty() || dirty)
        scheduleFlush(!changedKeys.isEmpty());
    for (const QString &key : std::as_const(changedKeys))
        Q_EMIT changed(key);
}

UserDefaults::UserDefaults(const QString &path, const Clock &clock, ReadOnly)
    : QObject(nullptr)
    , m_path(path)
    , m_clock(clock)
    , m_readOnly(true)
{
    load();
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
    , m_saveError(why)
{
    qCWarning(lcSettings).noquote() << why;
}

std::unique_ptr<UserDefaults> UserDefaults::refused(const QString &path, const QString &why)
{
    return std::unique_ptr<UserDefaults>(new UserDefaults(path, why));
}

UserDefaults::~UserDefaults()
{
    if (m_readOnly)
        return;
    sync();
    {
        const QMutexLocker locker(&m_writer->lock);
        m_writer->owner = nullptr;
        m_writer->pending.reset();
    }
    // A write that does not end is left behind rather than awaited.
    m_queue->abandon();
}

QString UserDefaults::standardPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/orlicat/settings.json");
}

UserDefaults &UserDefaults::standard()
{
    // Never destroyed: components may read settings until the very end. It is
    // saved when the application quits; writes of a turn are saved at its end.
    static UserDefaults *const shared = [] {
        auto *defaults = new UserDefaults(standardPath(), Clock::system(), Unread{});
        if (auto *app = QCoreApplication::instance()) {
            defaults->moveToThread(app->thread());
            QObject::connect(app, &QCoreApplication::aboutToQuit, defaults, [defaults] { defaults->finishSaving(); });
        }
        // The folder may sit on a home that does not answer: the launch goes on without it.
        defaults->read(launchReadDeadline);
        return defaults;
    }();
    return *shared;
}

QVariant UserDefaults::normalized(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        if (!std::isfinite(value.toDouble()))
            return {};
        return QVariant(value.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULong:
        return QVariant(value.toLongLong());
    case QMetaType::ULongLong:
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return {};
        return QVariant(value.toLongLong());
    case QMetaType::Bool:
    case QMetaType::QString:
    case QMetaType::QStringList:
    case QMetaType::QByteArray:
        return value;
    case QMetaType::QVariantList: {
        QStringList list;
        for (const QVariant &item : value.toList()) {
            if (item.typeId() != QMetaType::QString)
                return {};
            list.append(item.toString());
        }
        return QVariant(list);
    }
    default:
        return {};
    }
}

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

bool UserDefaults::hasUnreadableValue(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_unreadable.contains(key);
}

bool UserDefaults::setValue(const QString &key, const QVariant &value)
{
    const QVariant stored = normalized(value);
    if (!stored.isValid()) {
        qCWarning(lcSettings).noquote() << "settings: refused a value of type" << value.typeName() << "for" << key;
        return false;
    }
    bool changed = false;
    {
        QMutexLocker lock(&m_mutex);
        const QVariant before = effectiveLocked(key);
        auto it = m_persistent.constFind(key);
        if (it != m_persistent.constEnd() && sameValue(*it, stored))
            return true;
        m_persistent.insert(key, stored);
        m_unreadable.remove(key);
        m_dirty = true;
        changed = !sameValue(before, stored);
    }
    scheduleFlush(changed);
    if (changed)
        Q_EMIT this->changed(key);
    return true;
}

void UserDefaults::remove(const QString &key)
{
    bool changed = false;
    {
        QMutexLocker lock(&m_mutex);
        const bool unreadable = m_unreadable.remove(key) > 0;
        auto it = m_persistent.find(key);
        if (it == m_persistent.end() && !unreadable)
            return;
        if (it != m_persistent.end()) {
            const QVariant before = *it;
            m_persistent.erase(it);
            changed = !sameValue(before, m_registered.value(key));
        }
        m_dirty = true;
    }
    scheduleFlush(changed);
    if (changed)
        Q_EMIT this->changed(key);
}

void UserDefaults::registerDefaults(const QVariantMap &defaults)
{
    QStringList changedKeys;
    {
        QMutexLocker lock(&m_mutex);
        for (auto it = defaults.constBegin(); it != defaults.constEnd(); ++it) {
            const QVariant stored = normalized(it.value());
            if (!stored.isValid()) {
                        qCWarning(lcSettings).noquote()
                    << "settings: refused a default of type" << it.value().typeName() << "for" << it.key();
                continue;
            }
            const QVariant before = effectiveLocked(it.key());
            m_registered.insert(it.key(), stored);
            if (!sameValue(before, effectiveLocked(it.key())))
                changedKeys.append(it.key());
        }
    }
    if (changedKeys.isEmpty())
        return;
    scheduleFlush(true);
    for (const QString &key : std::as_const(changedKeys))
        Q_EMIT changed(key);
}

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

void UserDefaults::postPreferencesDidReset()
{
    Q_EMIT preferencesDidReset();
}

void UserDefaults::load()
{
    adopt(readFile(m_path, m_clock, m_readOnly), false);
}

UserDefaults::Loaded UserDefaults::readFile(const QString &path, const Clock &clock, bool readOnly)
{
    Loaded loaded;
    const SafeFile::Read file = SafeFile::read(path, maximumFileBytes);
    switch (file.outcome) {
    case SafeFile::Read::Outcome::read:
        break;
    case SafeFile::Read::Outcome::missing:
        loaded.state = FileState::missing;
        return loaded;
    case SafeFile::Read::Outcome::notRegular:
    case SafeFile::Read::Outcome::tooLarge:
        // A pipe, a device or a huge file in its place is no settings file.
        setAside(loaded, path, clock, readOnly, file.error);
        return loaded;
    case SafeFile::Read::Outcome::unreadable:
        // Unreadable is not corrupt: leave the file alone and never replace it.
        qCWarning(lcSettings).noquote() << "settings: cannot read" << path << "-" << file.error
                                        << "- using the defaults; changes are not saved in this run";
        loaded.state = FileState::unreadable;
        loaded.writable = false;
        return loaded;
    }
    const QByteArray &data = file.bytes;

    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError) {
        setAside(loaded, path, clock, readOnly, QStringLiteral("%1 at offset %2").arg(error.errorString()).arg(error.offset));
        return loaded;
    }
    const QJsonValue values = document.object().value(QLatin1String("values"));
    if (!document.isObject() || !values.isObject()) {
        setAside(loaded, path, clock, readOnly, QStringLiteral("no settings object"));
        return loaded;
    }
    loaded.state = FileState::read;
    const QJsonObject entries = values.toObject();
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        if (const auto decoded = decode(it.value())) {
            loaded.persistent.insert(it.key(), *decoded);
        } else {
            qCWarning(lcSettings).noquote() << "settings: kept an unreadable value of" << it.key() << "unchanged";
            loaded.unreadable.insert(it.key(), it.value());
        }
    }
    return loaded;
}

void UserDefaults::setAside(Loaded &loaded, const QString &path, const Clock &clock, bool readOnly,
                            const QString &reason)
{
    loaded.state = FileState::setAside;
    if (readOnly) {
        qCWarning(lcSettings).noquote() << "settings: cannot parse" << path << "(" + reason + ") - using the defaults";
        return;
    }
    if (const std::optional<QString> aside = setFileAside(path, clock.now())) {
        qCWarning(lcSettings).noquote() << "settings: cannot parse" << path << "(" + reason + ") - kept as"
                                        << QFileInfo(*aside).fileName() << "and using the defaults";
    } else {
        qCWarning(lcSettings).noquote() << "settings: cannot parse" << path << "(" + reason + ")"
                                        << "and cannot set it aside - using the defaults;"
                                        << "changes are not saved in this run";
        loaded.writable = false;
    }
}

void UserDefaults::keepValueAside(const QString &key)
{
    const QVariant stored = persistentValue(key);
    if (!stored.isValid())
        return;
    const QByteArray data = stored.typeId() == QMetaType::QByteArray
        ? stored.toByteArray()
        : QJsonDocument(QJsonObject{{key, encode(stored)}}).toJson(QJsonDocument::Indented);
    if (m_readOnly || !m_queue)
        return;
    const QString base = m_path + QLatin1Char('.') + key;
    const QDateTime now = m_clock.now();
    // Written by the store's queue, before any later save of the settings: the folder may not answer.
    LeftWork::begin();
    m_queue->async([base, now, key, data] {
        const QString aside = unusedAsidePath(base, now);
        PrivateFiles::makeFolder(QFileInfo(aside).absolutePath());
        if (const std::optional<QString> error = SafeFile::write(aside, data))
            qCWarning(lcSettings).noquote() << "settings: cannot keep the unreadable value of" << key << "aside -"
                                            << *error;
        else
            qCWarning(lcSettings).noquote() << "settings: kept the unreadable value of" << key << "as"
                                            << QFileInfo(aside).fileName();
        LeftWork::end();
    });
}

std::optional<quint64> UserDefaults::save()
{
    QJsonObject values;
    quint64 generation = 0;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_writable)
            return std::nullopt;
        if (!m_dirty)
            return m_generation;
        for (auto it = m_unreadable.constBegin(); it != m_unreadable.constEnd(); ++it)
            values.insert(it.key(), it.value());
        for (auto it = m_persistent.constBegin(); it != m_persistent.constEnd(); ++it)
            values.insert(it.key(), encode(it.value()));
        m_dirty = false;
        generation = ++m_generation;
    }
    const QJsonObject root{{QStringLiteral("format"), fileFormat}, {QStringLiteral("values"), values}};
    bool start = false;
    {
        const QMutexLocker locker(&m_writer->lock);
        m_writer->pending = QJsonDocument(root).toJson(QJsonDocument::Indented);
        m_writer->pendingGeneration = generation;
        start = !std::exchange(m_writer->writing, true);
    }
    if (start) {
        // A write the folder never answers must not hold the program's end: it counts as left work.
        LeftWork::begin();
        m_queue->async([writer = m_writer] {
            Writer::drain(writer);
            LeftWork::end();
        });
    }
    // The timer belongs to the store's thread, whichever thread saved.
    QMetaObject::invokeMethod(this, [this, generation] {
        QTimer::singleShot(stallDeadline, this, [this, generation] { checkStalled(generation); });
    });
    return generation;
}

void UserDefaults::written(quint64 generation, const std::optional<QString> &error)
{
    {
        QMutexLocker lock(&m_mutex);
        if (generation < m_settled)
            return; // a report that a later one overtook
        m_settled = generation;
        m_lastWriteFailed = error.has_value();
        // The old file stays as it was; the change stays unsaved and is tried
        // again, unless a newer state is on its way already.
        if (error && generation == m_generation)
            m_dirty = true;
    }
    setSaveError(error);
    if (error)
        scheduleRetry();
    settleWaiters(generation, !error);
}

void UserDefaults::checkStalled(quint64 generation)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_settled >= generation)
            return;
    }
    setSaveError(notAnswering());
}

void UserDefaults::settleWaiters(quint64 generation, bool saved)
{
    std::vector<Waiter> due;
    std::erase_if(m_waiters, [&](Waiter &waiter) {
        if (waiter.generation > generation)
            return false;
        due.push_back(std::move(waiter));
        return true;
    });
    for (Waiter &waiter : due) {
        if (waiter.context)
            waiter.done(saved);
    }
}

void UserDefaults::whenSaved(QObject *context, std::function<void(bool saved)> done)
{
    const std::optional<quint64> generation = save();
    if (!generation) {
        done(false);
        return;
    }
    bool settled = false;
    bool failed = false;
    {
        QMutexLocker lock(&m_mutex);
        settled = m_settled >= *generation;
        failed = m_lastWriteFailed || m_dirty;
    }
    if (settled) {
        done(!failed);
        return;
    }
    m_waiters.push_back({*generation, context, std::move(done)});
    QTimer::singleShot(answerDeadline, this, [this, generation = *generation] { settleWaiters(generation, false); });
}

bool UserDefaults::waitForSave(std::chrono::milliseconds deadline, bool quitting)
{
    const std::optional<quint64> saved = save();
    if (!saved) {
        QMutexLocker lock(&m_mutex);
        if (quitting && m_dirty)
            qCWarning(lcSettings).noquote() << "settings: the changes of this run are lost -" << m_path
                                            << "could not be written";
        return false;
    }
    const quint64 generation = *saved;
    std::optional<QString> error;
    {
        const QMutexLocker locker(&m_writer->lock);
        const QDeadlineTimer until(deadline);
        while (m_writer->settled < generation) {
            if (!m_writer->ended.wait(&m_writer->lock, until))
                break;
        }
        if (m_writer->settled < generation) {
            if (quitting)
                qCWarning(lcSettings).noquote() << "settings: the last changes are lost -" << m_path
                                                << "was not written within" << deadline.count() << "ms";
            return false;
        }
        if (m_writer->settled == generation)
            error = m_writer->error;
    }
    // The outcome reaches the store's state now, not only when the posted report arrives.
    if (QThread::currentThread() == thread())
        written(generation, error);
    if (error && quitting)
        qCWarning(lcSettings).noquote() << "settings: the last changes are lost -" << m_path << "-" << *error;
    return !error;
}

bool UserDefaults::finishSaving(std::chrono::milliseconds deadline)
{
    return waitForSave(deadline, true);
}

std::optional<QString> UserDefaults::saveError() const
{
    QMutexLocker lock(&m_mutex);
    return m_saveError;
}

void UserDefaults::setSaveError(const std::optional<QString> &error)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_saveError == error)
            return;
        // Said once per failure, not at every retry.
        if (error && !m_saveError)
            qCWarning(lcSettings).noquote() << "settings: cannot save" << m_path << "-" << *error
                                            << "- the changes are kept and saved when the disk allows";
        else if (!error)
            qCInfo(lcSettings).noquote() << "settings: saved again";
        m_saveError = error;
    }
    Q_EMIT saveErrorChanged();
}

void UserDefaults::scheduleRetry()
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_retryScheduled)
            return;
        m_retryScheduled = true;
    }
    // The timer belongs to the store's thread, whichever thread saved.
    QMetaObject::invokeMethod(
        this,
        [this] {
            QTimer::singleShot(m_retryMs, this, [this] {
                {
                    QMutexLocker lock(&m_mutex);
                    m_retryScheduled = false;
                }
                save();
            });
        },
        Qt::QueuedConnection);
}

bool UserDefaults::sync(std::chrono::milliseconds deadline)
{
    return waitForSave(deadline, false);
}

void UserDefaults::scheduleFlush(bool notify)
{
    {
        QMutexLocker lock(&m_mutex);
        m_notifyPending = m_notifyPending || notify;
        if (m_flushScheduled)
            return;
        m_flushScheduled = true;
    }
    QMetaObject::invokeMethod(this, &UserDefaults::flush, Qt::QueuedConnection);
}

void UserDefaults::flush()
{
    bool notify = false;
    {
        QMutexLocker lock(&m_mutex);
        m_flushScheduled = false;
        notify = std::exchange(m_notifyPending, false);
    }
    save();
    if (notify)
        Q_EMIT settingsChanged();
}

} // namespace Orlicat
