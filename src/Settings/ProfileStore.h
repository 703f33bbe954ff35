#pragma once

#include "Settings/AlertProfile.h"
#include "Settings/UserDefaults.h"

#include <QList>
#include <QUuid>

#include <optional>

// The stored alert profiles and which one is active. The live settings always
// carry the active profile's values: activating writes them, and each
// application of the settings captures them back. Every read decodes the
// stored list again; a write that would store the same bytes writes nothing.
namespace Orlicat::ProfileStore {

// The stored list; the built-ins when nothing readable (or an empty list) is
// stored. Reading never changes what is stored.
QList<AlertProfile> profiles(const UserDefaults &defaults = UserDefaults::standard());
// Writes the list as compact JSON with sorted keys; writes nothing when a
// limit is not finite or the bytes are unchanged. Stored data this version
// cannot read is kept aside in a file before it is replaced.
void setProfiles(const QList<AlertProfile> &profiles, UserDefaults &defaults = UserDefaults::standard());

// The stored active id; Default's when missing or not a UUID.
QUuid activeID(const UserDefaults &defaults = UserDefaults::standard());
// The profile with the active id; none when the list has no such profile.
std::optional<AlertProfile> active(const UserDefaults &defaults = UserDefaults::standard());

// Records `id` as active, then writes its values. An unknown id does nothing.
void activate(const QUuid &id, UserDefaults &defaults = UserDefaults::standard());
// A new custom profile of the current settings, appended and made active.
AlertProfile duplicateActive(const QString &name, UserDefaults &defaults = UserDefaults::standard());
// Removes a custom profile; Default becomes active in its place when it was.
// Built-in and unknown ids do nothing.
void deleteProfile(const QUuid &id, UserDefaults &defaults = UserDefaults::standard());
// Renames a custom profile, as given. Built-in and unknown ids do nothing.
void rename(const QUuid &id, const QString &name, UserDefaults &defaults = UserDefaults::standard());

// Stores the built-ins, Default holding the current settings, when nothing is
// stored yet; runs at the end of settings registration.
void migrateIfNeeded(UserDefaults &defaults = UserDefaults::standard());
// Copies the live settings into the active profile when they differ.
void captureIntoActive(UserDefaults &defaults = UserDefaults::standard());

} // namespace Orlicat::ProfileStore
