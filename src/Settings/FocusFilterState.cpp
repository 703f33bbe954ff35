/*
 * Converts the filter's record to compact JSON and back, and keeps it under a single settings key.
 * Encoding and decoding share the member names below; changing one makes records already saved
 * lose that member or become unreadable.
 */
#include "Settings/FocusFilterState.h"

#include "Settings/SettingsKey.h"
#include "Settings/UuidText.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace Orlicat {

namespace {

const QString appliedMember = QStringLiteral("appliedProfileID");
const QString previousMember = QStringLiteral("previousProfileID");
const QString mutesMember = QStringLiteral("mutesNotifications");

// An optional id member: absent or null is none; anything but a UUID text
// makes the record unreadable.
bool readID(const QJsonObject &object, const QString &member, std::optional<QUuid> &id)
{
    const QJsonValue value = object.value(member);
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    // A text that is no UUID leaves `id` empty, which the return value reports as failure, unlike
    // an absent member.
    id = UuidText::parse(value.toString());
    return id.has_value();
}

} // namespace

QByteArray FocusFilterState::encoded() const
{
    // Written even when false, because decode() refuses a record without it.
    QJsonObject object{{mutesMember, mutesNotifications}};
    if (appliedProfileID)
        object.insert(appliedMember, UuidText::canonical(*appliedProfileID));
    if (previousProfileID)
        object.insert(previousMember, UuidText::canonical(*previousProfileID));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<FocusFilterState> FocusFilterState::decode(const QByteArray &data)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // Both tests are needed: "[]" parses without error but is not an object.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue mutes = object.value(mutesMember);
    if (!mutes.isBool())
        return std::nullopt;
    FocusFilterState state;
    state.mutesNotifications = mutes.toBool();
    // A failure in either id drops the whole state, including what was already filled in.
    if (!readID(object, appliedMember, state.appliedProfileID) || !readID(object, previousMember, state.previousProfileID))
        return std::nullopt;
    return state;
}

namespace FocusFilterStore {

std::optional<FocusFilterState> state(const UserDefaults &defaults)
{
    const std::optional<QByteArray> data = defaults.bytesValue(SettingsKey::focusFilterState);
    if (!data)
        return std::nullopt;
    return FocusFilterState::decode(*data);
}

void setState(const std::optional<FocusFilterState> &state, UserDefaults &defaults)
{
    if (!state) {
        defaults.remove(SettingsKey::focusFilterState);
        return;
    }
    // Equal states give equal bytes, since QJsonObject keeps its keys sorted; that makes the byte
    // comparison below a sound test for a change.
    const QByteArray data = state->encoded();
    if (defaults.bytesValue(SettingsKey::focusFilterState) == data)
        return;
    defaults.setValue(SettingsKey::focusFilterState, data);
}

} // namespace FocusFilterStore

} // namespace Orlicat
