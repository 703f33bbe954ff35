#pragma once

namespace Orlicat::TestSupport {

// How many times longer than usual a wait for a child process made of this
// program's own code may take: sanitized code runs several times slower (the
// same factor as ORLICAT_TEST_SLOWDOWN gives the tests' time limits).
#ifdef __SANITIZE_ADDRESS__
inline constexpr int slowdown = 4;
#else
inline constexpr int slowdown = 1;
#endif

} // namespace Orlicat::TestSupport
