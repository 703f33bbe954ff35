#pragma once

#include "Settings/AlertProfile.h"

#include <QUuid>

namespace Orlicat::ProfileLetters {

// The built-in profiles and two more by one letter each, so that tables of
// profile decisions stay readable.
inline const QUuid D = AlertProfile::defaultID;
inline const QUuid W = AlertProfile::workID;
inline const QUuid G = AlertProfile::gamingID;
inline const QUuid C{0xc, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}; // a custom profile
inline const QUuid X{0xd, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}; // a deleted one

} // namespace Orlicat::ProfileLetters
