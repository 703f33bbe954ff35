#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include "Settings/SettingsFile.h"
#include "Settings/SettingsAnnouncer.h"
#include "Settings/SettingsSaver.h"

#include <chrono>
#include <memory>
#include <optional>

namespace Orlicat {

class Clock;
class AbandonableQueue;

// The settings store: one typed value per key. The persistent domain is a JSON
// file written atomically; the registration domain holds the defaults in
// memory only and is never written, so a changed default reaches every user
// who never set the key. Values are Double, Int (64-bit), Bool, String, a list
// of strings or bytes; anything else is refused.
//
// Reading and writing are safe from any thread. `changed(key)` is emitted in
// the writing thread, and only when the value a reader sees really changes.
// announcer().settingsChanged() is emitted once per event-loop turn of the
// store's thread, after the last write of that turn, and is where settings
// are re-applied. saver() saves at the same moment: the file is written by
// a queue of the store's own (the newest state wins), never by the store's
// thread, which a settings folder that stops answering would otherwise stop.
class UserDefaults : public QObject
{
    Q_OBJECT

public:
    // `path` is the JSON file of the persistent domain; its folder is made on
    // the first save. A file that cannot be parsed is kept aside as
    // `<path>.bad-<UTC time>` and the store starts empty.
    explicit UserDefaults(const QString &path, QObject *parent = nullptr);
    UserDefaults(const QString &path, const Clock &clock, QObject *parent = nullptr);
    // Reads the file and changes nothing on disk, whatever it holds: for
    // commands that only read (a bad file is left for the program to set aside).
    static std::unique_ptr<UserDefaults> readOnly(const QString &path);
    // For settings at `path` that must not be trusted (`why`): reads nothing,
    // never writes, and gives `why` as its save error, which the window shows.
    static std::unique_ptr<UserDefaults> refused(const QString &path, const QString &why);
    ~UserDefaults() override;

    // The program's store, ~/.config/orlicat/settings.json. Created on first
    // use, lives in the main thread and is saved by the quit's first step
    // (within what the quit's deadline leaves it). Its file is read on the store's queue for
    // at most 2 s: a folder that answers later leaves the defaults in force
    // until then, and nothing is written before the file was read.
    static UserDefaults &standard();
    static QString standardPath();

    QString path() const { return m_path; }

    // The persistent value, else the registered one; an invalid QVariant when
    // neither exists.
    QVariant value(const QString &key) const;
    // The user's own value only.
    QVariant persistentValue(const QString &key) const;
    // Whether the file holds a value of `key` that this version cannot read
    // (kept and written back unchanged until the key is set or removed).
    bool hasUnreadableValue(const QString &key) const;

    // Returns false (and changes nothing) for a value of an unsupported type
    // or a double that is not finite.
    bool setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);

    // Merges `defaults` into the registration domain. Nothing is written.
    void registerDefaults(const QVariantMap &defaults);

    // Bools as they are, numbers as whether they are not 0; anything else (or
    // nothing) reads false.
    bool boolValue(const QString &key) const;
    // Numbers and bools as numbers (a double truncated, never out of range);
    // anything else (or nothing) reads 0.
    double doubleValue(const QString &key) const;
    qint64 intValue(const QString &key) const;
    // Present only when the value has exactly that type.
    std::optional<QString> stringValue(const QString &key) const;
    std::optional<QStringList> stringListValue(const QString &key) const;
    std::optional<QByteArray> bytesValue(const QString &key) const;

    // Saving the file, waiting for it and why the last save failed.
    SettingsSaver &saver() const { return *m_saver; }
    // settingsChanged() once per turn, and the reset to the defaults.
    SettingsAnnouncer &announcer() const { return *m_announcer; }

    // False when the file could neither be read nor set aside: the store then
    // keeps its changes in memory and never overwrites the file.
    bool isWritable() const;

    using FileState = SettingsFile::State;
    FileState fileState() const { return m_fileState; }
    // Where this run set aside the file it could not parse, its values
    // replaced by the defaults; none when it did not.
    std::optional<QString> setAsideFile() const;
    // What the user is told of that, naming the kept file.
    static QString setAsideNotice(const QString &keptAs);

    // A store made without its file, which read() then brings in: the
    // defaults are in force and nothing is written until it does. For the
    // program's store at launch; tests make one to bring a read in late.
    struct Unread
    {
    };
    UserDefaults(const QString &path, const Clock &clock, Unread);
    // Reads the file on the store's queue, waiting at most `deadline`; a
    // read that ends later is taken in then, in the store's thread: its
    // values count where this run has not set the key meanwhile.
    void read(std::chrono::milliseconds deadline);

Q_SIGNALS:
    void changed(const QString &key);
    // The file could not be parsed and was set aside (at launch, or by a read that ended late).
    void fileSetAside();

private:
    friend class SettingsSaver;
    friend struct UserDefaultsQueue; // tests hold the store's queue
    struct ReadOnly
    {
    };
    // What the saver writes: nothing when the store may not write, no values when nothing changed.
    struct Unsaved
    {
        bool writable = false;
        std::optional<QVariantMap> values;
        QHash<QString, QJsonValue> unreadable;
    };
    // Takes the state to save (it counts as saved from now on); for the saver.
    Unsaved takeUnsaved();
    // A write failed and nothing newer is on its way: the state is unsaved again.
    void markUnsaved();
    bool hasUnsaved() const;
    // The store as a read that ends late finds it: cleared before the store goes.
    struct Owner
    {
        QMutex lock;
        UserDefaults *store = nullptr;
    };
    UserDefaults(const QString &path, const Clock &clock, ReadOnly);
    UserDefaults(const QString &path, const QString &why);
    void adopt(SettingsFile::Contents loaded, bool late);
    void load();
    QVariant effectiveLocked(const QString &key) const;

    const QString m_path;
    const Clock &m_clock;

    mutable QMutex m_mutex;
    QVariantMap m_registered;
    QVariantMap m_persistent;
    // Entries of the file this version cannot read: kept and written back
    // unchanged rather than dropped, until the key is set or removed.
    QHash<QString, QJsonValue> m_unreadable;
    bool m_dirty = false;
    bool m_writable = true;
    bool m_readOnly = false;
    FileState m_fileState = FileState::missing;
    std::optional<QString> m_setAsideFile;

    std::shared_ptr<Owner> m_owner;
    // The store's queue: reads the file at launch, keeps values aside and writes the file.
    std::unique_ptr<AbandonableQueue> m_queue;
    std::unique_ptr<SettingsSaver> m_saver;
    std::unique_ptr<SettingsAnnouncer> m_announcer;
};

} // namespace Orlicat
