#pragma once

#include <QList>
#include <QMetaEnum>
#include <QString>

#include <optional>
#include <utility>

namespace Orlicat {

// Marks an enumeration whose stored form (in settings, databases, links) is
// each enumerator's own name, registered with Q_ENUM_NS: its rawValue() and
// allCases() then come from the meta-object instead of hand-written lists.
template <typename E>
inline constexpr bool storedByName = false;

namespace StoredEnumDetail {

// Each case with its name, in declaration order; read from the meta-object
// once, so that a name is handed out shared, never built again.
template <typename E>
const QList<std::pair<E, QString>> &names()
{
    static const QList<std::pair<E, QString>> table = [] {
        const QMetaEnum meta = QMetaEnum::fromType<E>();
        QList<std::pair<E, QString>> list;
        list.reserve(meta.keyCount());
        for (int i = 0; i < meta.keyCount(); ++i)
            list.append({E(meta.value(i)), QString::fromLatin1(meta.key(i))});
        return list;
    }();
    return table;
}

} // namespace StoredEnumDetail

// The cases of an enumeration in declaration (and display) order. An
// enumeration stored by name gets them from its meta-object; any other
// specialises this with its own list.
template <typename E>
auto allCases()
{
    static_assert(storedByName<E>, "specialise allCases() or mark the enumeration storedByName");
    static const QList<E> cases = [] {
        QList<E> list;
        for (const auto &[value, name] : StoredEnumDetail::names<E>())
            list.append(value);
        return list;
    }();
    return cases;
}

// The stored form of a case of an enumeration stored by name: the
// enumerator's name; empty for a value that names no case.
template <typename E>
    requires storedByName<E>
QString rawValue(E value)
{
    for (const auto &[candidate, name] : StoredEnumDetail::names<E>()) {
        if (candidate == value)
            return name;
    }
    return {};
}

// The case whose raw value is exactly `raw`; none for anything else.
template <typename E, typename Raw>
std::optional<E> fromRaw(const Raw &raw)
{
    for (const E e : allCases<E>()) {
        if (rawValue(e) == raw)
            return e;
    }
    return std::nullopt;
}

} // namespace Orlicat
