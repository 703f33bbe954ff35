#include "Settings/SettingsSaver.h"

#include "Core/Clock.h"
#include "Core/FileAside.h"
#include "Core/LeftWork.h"
#include "Core/PrivateFiles.h"
#include "Core/SafeFile.h"
#include "Core/AbandonableQueue.h"
#include "Core/SerialQueue.h"
#include "Settings/SettingsFile.h"
#include "Settings/UserDefaults.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <condition_variable>
#include <mutex>
#include <utility>

namespace Orlicat {

// What the store hands its queue: the newest state to write, and what became
// of the writes. The queue's work holds it, so a write stuck in the kernel
// outlives the store without touching it.
struct SettingsSaver::Writer
{
    std::mutex lock;
    std::condition_variable ended;
    const QString path;
    std::optional<QByteArray> pending; // newer than what is being written
    quint64 pendingGeneration = 0;
    quint64 settled = 0; // the newest generation whose write ended
    std::optional<QString> error; // of that write
    bool writing = false;
    SettingsSaver *owner = nullptr; // cleared before the store goes

    explicit Writer(const QString &file) : path(file) {}

    // Runs on the queue until nothing newer is pending.
    static void drain(const std::shared_ptr<Writer> &self)
    {
        for (;;) {
            QByteArray bytes;
            quint64 generation = 0;
            {
                const std::lock_guard locker(self->lock);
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
            const std::lock_guard locker(self->lock);
            self->settled = generation;
            self->error = error;
            self->ended.notify_all();
            // Posted under the lock: the store (on the main thread) clears `owner`
            // under it before it goes, and what was posted to a store gone is dropped.
            if (self->owner)
                SerialQueue::postToMainThread([owner = QPointer<SettingsSaver>(self->owner), generation, error] {
                    if (owner)
                        owner->written(generation, error);
                });
        }
    }
};

SettingsSaver::SettingsSaver(UserDefaults &store, const QString &path, const Clock &clock, AbandonableQueue *queue,
                             std::optional<QString> refusal)
    : QObject(&store)
    , m_store(store)
    , m_path(path)
    , m_clock(clock)
    , m_queue(queue)
    , m_saveError(std::move(refusal))
    , m_writer(queue ? std::make_shared<Writer>(path) : nullptr)
{
    if (m_writer)
        m_writer->owner = this;
}

SettingsSaver::~SettingsSaver() = default;

QString SettingsSaver::notAnswering()
{
    return QCoreApplication::translate("UserDefaults", "the settings folder is not answering");
}

void SettingsSaver::stop()
{
    if (!m_writer)
        return;
    const std::lock_guard locker(m_writer->lock);
    m_writer->owner = nullptr;
    m_writer->pending.reset();
}

std::optional<quint64> SettingsSaver::save()
{
    std::optional<UserDefaults::Unsaved> unsaved;
    quint64 generation = 0;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_writer)
            return std::nullopt;
        unsaved = m_store.takeUnsaved();
        if (!unsaved->writable)
            return std::nullopt;
        if (!unsaved->values)
            return m_generation;
        generation = ++m_generation;
    }
    const QByteArray bytes = SettingsFile::document(*unsaved->values, unsaved->unreadable);
    bool start = false;
    {
        const std::lock_guard locker(m_writer->lock);
        m_writer->pending = bytes;
        m_writer->pendingGeneration = generation;
        start = !std::exchange(m_writer->writing, true);
    }
    if (start) {
        // A write the folder never answers must not hold the program's end: it counts as left work.
        m_queue->async([](const std::shared_ptr<Writer> &writer, const std::shared_ptr<void> &) { Writer::drain(writer); },
                       m_writer, LeftWork::counted());
    }
    // The timer belongs to the store's thread, whichever thread saved.
    QMetaObject::invokeMethod(this, [this, generation] {
        QTimer::singleShot(stallDeadline, this, [this, generation] { checkStalled(generation); });
    });
    return generation;
}

void SettingsSaver::written(quint64 generation, const std::optional<QString> &error)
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
            m_store.markUnsaved();
    }
    setSaveError(error);
    if (error)
        scheduleRetry();
    settleWaiters(generation, !error);
}

void SettingsSaver::checkStalled(quint64 generation)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_settled >= generation)
            return;
    }
    setSaveError(notAnswering());
}

void SettingsSaver::settleWaiters(quint64 generation, bool saved)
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

void SettingsSaver::whenSaved(QObject *context, std::function<void(bool saved)> done)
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
        failed = m_lastWriteFailed || m_store.hasUnsaved();
    }
    if (settled) {
        done(!failed);
        return;
    }
    m_waiters.push_back({*generation, context, std::move(done)});
    QTimer::singleShot(answerDeadline, this, [this, generation = *generation] { settleWaiters(generation, false); });
}

bool SettingsSaver::waitForSave(std::chrono::milliseconds deadline, bool quitting)
{
    const std::optional<quint64> saved = save();
    if (!saved) {
        if (quitting && m_store.hasUnsaved())
            qCWarning(lcSettings).noquote() << "settings: the changes of this run are lost -" << m_path
                                            << "could not be written";
        return false;
    }
    const quint64 generation = *saved;
    std::optional<QString> error;
    {
        std::unique_lock locker(m_writer->lock);
        m_writer->ended.wait_for(locker, deadline, [&] { return m_writer->settled >= generation; });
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

bool SettingsSaver::finishSaving(std::chrono::milliseconds wait)
{
    return waitForSave(wait, true);
}

std::optional<QString> SettingsSaver::saveError() const
{
    QMutexLocker lock(&m_mutex);
    return m_saveError;
}

void SettingsSaver::setSaveError(const std::optional<QString> &error)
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

void SettingsSaver::scheduleRetry()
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

bool SettingsSaver::sync(std::chrono::milliseconds deadline)
{
    return waitForSave(deadline, false);
}

void SettingsSaver::keepValueAside(const QString &key)
{
    const QVariant stored = m_store.persistentValue(key);
    if (!stored.isValid())
        return;
    const QByteArray data = stored.typeId() == QMetaType::QByteArray
        ? stored.toByteArray()
        : QJsonDocument(QJsonObject{{key, SettingsFile::encode(stored)}}).toJson(QJsonDocument::Indented);
    if (!m_queue)
        return;
    const QString base = m_path + QLatin1Char('.') + key;
    const QDateTime now = m_clock.now();
    // Written by the store's queue, before any later save of the settings: the folder may not answer.
    m_queue->async([](const QString &base, const QDateTime &now, const QString &key, const QByteArray &data,
                      const std::shared_ptr<void> &) {
        const QString aside = unusedAsidePath(base, now);
        PrivateFiles::makeFolder(QFileInfo(aside).absolutePath());
        if (const std::optional<QString> error = SafeFile::write(aside, data))
            qCWarning(lcSettings).noquote() << "settings: cannot keep the unreadable value of" << key << "aside -"
                                            << *error;
        else
            qCWarning(lcSettings).noquote() << "settings: kept the unreadable value of" << key << "as"
                                            << QFileInfo(aside).fileName();
    }, base, now, key, data, LeftWork::counted());
}

} // namespace Orlicat
