/*
 * Runs a program's GoogleTest tests under one QApplication in US English, with its text lookups
 * checked at the end.
 */
#include "support/TestSupport.h"
#include "support/TextLookups.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char *argv[])
{
    Orlicat::TestSupport::prepareEnvironment();
    // QApplication reads this while being constructed; a platform already set is kept.
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")).toUtf8());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orlicat"));
    Orlicat::TestSupport::ScopedLanguage english(QLocale(QLocale::English, QLocale::UnitedStates));
    ::testing::InitGoogleTest(&argc, argv);
    Orlicat::TestSupport::checkTextLookups();
    return RUN_ALL_TESTS();
}
