#pragma once

#include "Platform/Notifications/NotificationPermission.h"
#include "Settings/AppLanguage.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace Orlicat {

class AutostartEntry;
class HistoryStore;
class UserDefaults;

// The parts of the settings form that hold state of their own; each lives as
// long as the form and answers on the main thread.

// The ping targets being edited: a working copy of the stored list that is
// stored only when asked, trimmed and never empty.
class PingTargetList final : public QObject
{
    Q_OBJECT

public:
    explicit PingTargetList(UserDefaults &defaults, QObject *parent = nullptr);

    QStringList targets() const { return m_targets; }
    bool edited() const { return m_edited; }
    // Replaces the working copy.
    void set(const QStringList &targets);
    // The editor's edits: typing into entry `index` marks the copy edited;
    // a new entry is empty and unsaved; a removal is saved at once.
    void setAt(int index, const QString &text);
    void add();
    void remove(int index);
    // Stores the working copy when it was edited: trimmed, only usable
    // entries, never empty.
    void save();
    // Unsaved edits give way to the stored list (the settings were reset).
    void discardEdits();
    // Without unsaved edits, the copy follows a list stored elsewhere.
    void followStored();

Q_SIGNALS:
    void changed();

private:
    UserDefaults &m_defaults;
    QStringList m_targets;
    bool m_edited = false;
};

// The notification permission as last read. Linux asks no permission:
// asking for it reads the status again.
class NotificationStatus final : public QObject
{
    Q_OBJECT

public:
    using Reader = std::function<void(QObject *context, NotificationPermission::Answer)>;

    // None: the status stays unknown.
    explicit NotificationStatus(Reader read, QObject *parent = nullptr);

    std::optional<NotificationAuthorization> status() const { return m_status; }
    void refresh();
    // The permission rule of the notification switches: ask when never asked.
    void askIfUndetermined();

Q_SIGNALS:
    void changed();

private:
    Reader m_read;
    std::optional<NotificationAuthorization> m_status;
};

// The history on disk as the settings show it: its size, asked off the
// event loop (only the newest answer counts), and deleting it.
class HistoryFiles final : public QObject
{
    Q_OBJECT

public:
    // `bytes` is asked off the event loop; none: the sizes of `store`'s files.
    HistoryFiles(std::function<quint64()> bytes, HistoryStore *store, QObject *parent = nullptr);

    quint64 size() const { return m_size; }
    // Asks for the size; the answer comes later.
    void refresh();
    // Asks first; when confirmed, every history is deleted and the size reads 0.
    void confirmDelete();

Q_SIGNALS:
    void sizeChanged();

private:
    void setSize(quint64 size);

    std::function<quint64()> m_bytes;
    HistoryStore *m_store;
    quint64 m_size = 0;
    // Raised by each question and by a deletion: only the newest answer counts.
    quint64 m_asked = 0;
};

// Launch at login as the autostart entry says. The entry lives in the user's
// config folder, which may stop answering: it is read and written off the
// event loop, in order.
class LaunchAtLogin final : public QObject
{
    Q_OBJECT

public:
    // None: off, and changes nothing.
    explicit LaunchAtLogin(std::shared_ptr<AutostartEntry> entry, QObject *parent = nullptr);

    bool available() const { return m_entry != nullptr; }
    bool enabled() const { return m_enabled; }
    std::optional<QString> error() const { return m_error; }
    // Reads the entry; `changed` follows the answer.
    void read();
    // Brings the entry in line with `enabled`; the answer (a failure shows
    // as the error) comes later.
    void set(bool enabled);

Q_SIGNALS:
    void changed();

private:
    std::shared_ptr<AutostartEntry> m_entry;
    bool m_enabled = false;
    std::optional<QString> m_error;
};

// The language for the next start, and the restart that applies it.
class LanguageChoice final : public QObject
{
    Q_OBJECT

public:
    // `startNewInstance` starts a new Orlicat and says whether it started
    // (none: no restart); `quit` ends this one afterwards.
    LanguageChoice(UserDefaults &defaults, std::function<bool()> startNewInstance, std::function<void()> quit,
                   QObject *parent = nullptr);

    AppLanguage language() const { return m_language; }
    // Stores `language` for the next start.
    void set(AppLanguage language);
    // Whether this run shows another language than the one chosen.
    bool needsRestart() const;
    bool canRelaunch() const { return bool(m_startNewInstance); }
    // Starts a new Orlicat and quits this one once it started.
    void relaunch();

Q_SIGNALS:
    void changed();

private:
    UserDefaults &m_defaults;
    std::function<bool()> m_startNewInstance;
    std::function<void()> m_quit;
    AppLanguage m_language;
};

} // namespace Orlicat
