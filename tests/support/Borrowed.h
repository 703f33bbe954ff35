#pragma once

#include <memory>

namespace Orlicat::TestSupport {

// A share of an object the test owns and keeps longer than whoever takes the
// share (a fake source on the test's stack handed to a monitor).
template <typename T>
std::shared_ptr<T> borrowed(T &object)
{
    return std::shared_ptr<T>(&object, [](T *) {});
}

} // namespace Orlicat::TestSupport
