#pragma once

namespace Orlicat::TestSupport {

// How many times longer than usual a wait for a child process made of this
// program's own code may take: sanitized code runs several times slower (the
// same factor as ORLICAT_TEST_SLOWDOWN gives the tests' time limits).
#if defined(__SANITIZE_THREAD__)
inline constexpr int slowdown = 8;
#elif defined(__SANITIZE_ADDRESS__)
inline constexpr int slowdown = 4;
#else
inline constexpr int slowdown = 1;
#endif

// Whether ThreadSanitizer checks this build: its own work inside every lock
// and atomic takes processor ticks that tests of scheduling would count.
#if defined(__SANITIZE_THREAD__)
inline constexpr bool threadChecked = true;
#else
inline constexpr bool threadChecked = false;
#endif

} // namespace Orlicat::TestSupport
