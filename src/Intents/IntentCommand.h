#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <variant>

namespace Orlicat {

class ControlClient;

// One verb of the command line (`orlicat status`, `orlicat mute`…), carried
// out by the running Orlicat over the session bus.
class IntentCommand
{
    Q_DECLARE_TR_FUNCTIONS(IntentCommand)

public:
    enum class Verb { status, profiles, profile, mute, unmute, open, popover, testLatency, focus };

    // How the command ended: 0 with the answer, 1 with what went wrong.
    struct Outcome
    {
        int exitStatus = 0;
        QString output;
        QString error;
    };

    static constexpr int failed = 1;
    // What the running Orlicat refused as it was given (a page this computer lacks).
    static constexpr int refused = 2;

    // The verb's name on the command line.
    static QString name(Verb verb);
    static std::optional<Verb> verb(const QString &name);
    // The help rows of the verbs, as "name arguments" and what it does.
    static QList<std::pair<QString, QString>> helpRows();

    // The verb's arguments after its name; a text says why they cannot be taken.
    static std::variant<IntentCommand, QString> parse(Verb verb, const QStringList &arguments);

    // Fails at once, without waiting, when Orlicat neither runs nor can be started by the bus.
    Outcome run(ControlClient &client) const;

    Verb verb() const { return m_verb; }
    // The page `open` shows.
    QString page() const { return m_verb == Verb::open ? m_argument : QString(); }

private:
    explicit IntentCommand(Verb verb) : m_verb(verb) {}
    // A profile given by its id or by its name, as the running Orlicat knows it.
    std::variant<QUuid, Outcome> resolveProfile(ControlClient &client, const QString &given) const;

    Verb m_verb;
    QString m_argument;     // the profile or the page
    bool m_mutes = false;   // focus --mute
};

} // namespace Orlicat
