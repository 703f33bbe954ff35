/*
 * Runs a GoogleTest program under US English, preparing the environment before the Qt application
 * exists and checking the text lookups before the first test.
 */
#include "support/TestSupport.h"
#include "support/TextLookups.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char *argv[])
{
    Orlicat::TestSupport::prepareEnvironment();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orlicat"));
    Orlicat::TestSupport::ScopedLanguage english(QLocale(QLocale::English, QLocale::UnitedStates));
    ::testing::InitGoogleTest(&argc, argv);
    Orlicat::TestSupport::checkTextLookups();
    return RUN_ALL_TESTS();
}
