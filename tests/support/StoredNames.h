#pragma once

#include "Core/StoredEnum.h"

#include <QMetaEnum>
#include <QStringList>

#include <gtest/gtest.h>

namespace Orlicat::TestSupport {

// Checks an enumeration stored by its enumerators' names against the texts
// users' files hold, in declaration order: each text reads back as its case
// and is written as it was, and near misses (another case of letters,
// spaces, names qualified as the meta-object knows them, numbers) read as
// nothing.
template <typename E>
void expectStoredNames(const QStringList &stored)
{
    QStringList written;
    for (const E e : allCases<E>())
        written.append(rawValue(e));
    EXPECT_EQ(written, stored);

    const QMetaEnum meta = QMetaEnum::fromType<E>();
    const QString enumName = QString::fromLatin1(meta.enumName());
    const QString scope = QString::fromLatin1(meta.scope());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QString &name = stored[i];
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(fromRaw<E>(name), std::optional<E>(E(i)));
        const QStringList nearMisses{name.toUpper(),
                                     name + QLatin1Char(' '),
                                     QLatin1Char(' ') + name,
                                     enumName + QLatin1String("::") + name,
                                     scope + QLatin1String("::") + name,
                                     scope + QLatin1String("::") + enumName + QLatin1String("::") + name,
                                     QString::number(i)};
        for (const QString &unknown : nearMisses) {
            if (unknown != name) {
                EXPECT_EQ(fromRaw<E>(unknown), std::nullopt) << unknown.toStdString();
            }
        }
    }
    EXPECT_EQ(fromRaw<E>(QString()), std::nullopt);
    EXPECT_TRUE(rawValue(E(stored.size())).isEmpty()); // a value that names no case
}

} // namespace Orlicat::TestSupport
