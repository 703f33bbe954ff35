#pragma once

namespace Orlicat::DNSProbe {

// A check of the name server waits this long for each lookup, and makes at most
// this many (three made-up names, the last after a pause, and the root): the
// longest a check can take, so that a verdict can tell what the line did while it ran.
inline constexpr double lookupTimeoutSeconds = 2.5;
inline constexpr double pauseBeforeLastAsk = 2.5;
inline constexpr int lookupsPerCheck = 4;
inline constexpr double longestCheckSeconds = lookupTimeoutSeconds * lookupsPerCheck + pauseBeforeLastAsk;
// An answer this slow or slower holds pages up noticeably.
inline constexpr double slowAnswerMilliseconds = 500;

} // namespace Orlicat::DNSProbe
