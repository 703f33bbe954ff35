#pragma once

#include <QAnyStringView>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QList>
#include <QStringView>
#include <QUtf8StringView>

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace Orlicat::QueueWork {

template <typename Signature>
class OwnedCall;

namespace Detail {

// What may point into something its owner destroys: a view, a reference in
// disguise, or a function whose captures nobody can see.
template <typename T>
struct Borrows : std::bool_constant<std::is_pointer_v<T> || std::is_member_pointer_v<T>>
{
};
template <typename T>
struct Borrows<std::reference_wrapper<T>> : std::true_type
{
};
template <typename Signature>
struct Borrows<std::function<Signature>> : std::true_type
{
};
template <typename Char, typename Traits>
struct Borrows<std::basic_string_view<Char, Traits>> : std::true_type
{
};
template <typename T, std::size_t Extent>
struct Borrows<std::span<T, Extent>> : std::true_type
{
};
template <>
struct Borrows<QStringView> : std::true_type
{
};
template <>
struct Borrows<QLatin1StringView> : std::true_type
{
};
template <>
struct Borrows<QUtf8StringView> : std::true_type
{
};
template <>
struct Borrows<QAnyStringView> : std::true_type
{
};
template <>
struct Borrows<QByteArrayView> : std::true_type
{
};
// Holders are judged by what they hold.
template <typename T>
struct Borrows<std::optional<T>> : Borrows<std::remove_cv_t<T>>
{
};
template <typename T>
struct Borrows<QList<T>> : Borrows<std::remove_cv_t<T>>
{
};
template <typename T, typename Allocator>
struct Borrows<std::vector<T, Allocator>> : Borrows<std::remove_cv_t<T>>
{
};
template <typename A, typename B>
struct Borrows<std::pair<A, B>> : std::bool_constant<Borrows<std::remove_cv_t<A>>::value || Borrows<std::remove_cv_t<B>>::value>
{
};
template <typename... Ts>
struct Borrows<std::tuple<Ts...>> : std::bool_constant<(Borrows<std::remove_cv_t<Ts>>::value || ...)>
{
};

template <typename T>
struct IsOwnedCall : std::false_type
{
};
template <typename Signature>
struct IsOwnedCall<OwnedCall<Signature>> : std::true_type
{
};

// A closure (or any function object) that holds something: what it captures
// cannot be seen from here. One that captures nothing holds nothing.
template <typename T>
concept CapturingCallable = !std::is_empty_v<T> && !IsOwnedCall<T>::value && requires { &T::operator(); };

} // namespace Detail

// A value an item may keep for as long as it runs, whatever its owner
// destroys meanwhile: owned (a QString, a value struct, a list of such) or
// shared (a std::shared_ptr, a QPointer that is tested before use).
template <typename Value>
concept OwnedValue = !std::is_reference_v<Value> && !Detail::Borrows<std::remove_cv_t<Value>>::value
    && !Detail::CapturingCallable<std::remove_cv_t<Value>>;

// Work that owns all it touches: a function that captures nothing (so not
// `this`, nor a reference), handed owned values by copy.
template <typename Work, typename... Values>
concept Owned = std::is_empty_v<Work> && (OwnedValue<Values> && ...);

// A call made of checked parts: a function that captures nothing and owned
// values, called with `values..., args...`. For a call that travels with
// queued work (a reader, a completion), where a std::function would hide
// what it holds.
template <typename Result, typename... Args>
class OwnedCall<Result(Args...)>
{
public:
    OwnedCall() = default;
    // A function that captures nothing holds nothing: it is one as it is.
    template <typename Work>
        requires Owned<Work> && std::is_invocable_r_v<Result, const Work &, Args...>
    OwnedCall(Work work)
        : m_call(std::move(work))
    {
    }

    template <typename Work, typename... Values>
        requires Owned<Work, Values...>
    static OwnedCall bind(Work work, Values... values)
    {
        OwnedCall call;
        call.m_call = [work, ... values = std::move(values)](Args... args) -> Result {
            return work(values..., std::forward<Args>(args)...);
        };
        return call;
    }

    explicit operator bool() const { return bool(m_call); }
    Result operator()(Args... args) const { return m_call(std::forward<Args>(args)...); }

private:
    std::function<Result(Args...)> m_call;
};

} // namespace Orlicat::QueueWork
