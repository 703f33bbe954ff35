/*
 * Compares the translation catalogues in the source tree with a fresh one that lupdate extracts
 * from src into a temporary folder. Both are read by readCatalogue into texts keyed by context,
 * source and disambiguation, and the keys are looked up in both directions. Differences are
 * gathered per language before being reported, so one run lists them together.
 */
#include "support/TextLookups.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Orlicat;
using namespace Orlicat::TestSupport;

namespace {

// Names a text in a failure message as "context: source (disambiguation)", leaving out the
// brackets when there is no disambiguation.
QString described(const CatalogueText &text)
{
    return text.context + QStringLiteral(": ") + text.source
           + (text.disambiguation.isEmpty() ? QString() : QStringLiteral(" (") + text.disambiguation + QLatin1Char(')'));
}

} // namespace

// Each catalogue holds the texts lupdate finds in the sources, in the contexts it
// files them under, and nothing else; the Portuguese and Spanish ones translate
// them all. (That the contexts are those `tr()` looks up at run time is checked
// by every test program as it ends.)
TEST(TranslationCatalogues, HoldWhatLupdateFindsInTheSourcesAndTranslateIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString fresh = folder.filePath(QStringLiteral("orlicat_en.ts"));
    QProcess lupdate;
    // The relative "src" below is resolved against this directory, so the test can run from
    // anywhere.
    lupdate.setWorkingDirectory(QStringLiteral(ORLICAT_SOURCE_DIR));
    lupdate.start(QStringLiteral(ORLICAT_LUPDATE),
                  {QStringLiteral("-recursive"), QStringLiteral("src"), QStringLiteral("-extensions"), QStringLiteral("cpp,h"),
                   QStringLiteral("-locations"), QStringLiteral("none"), QStringLiteral("-no-obsolete"),
                   QStringLiteral("-silent"), QStringLiteral("-ts"), fresh});
    // This also fails when lupdate cannot be started, hence errorString here and the program's own
    // error output only for a bad exit code.
    ASSERT_TRUE(lupdate.waitForFinished(120'000)) << lupdate.errorString().toStdString();
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();
    const Catalogue sources = readCatalogue(fresh);
    ASSERT_TRUE(sources.error.isEmpty()) << sources.error.toStdString();
    // With no texts extracted, the search for missing and untranslated ones would pass without
    // checking anything.
    ASSERT_FALSE(sources.texts.isEmpty());

    for (const char *language : {"en", "pt", "es"}) {
        SCOPED_TRACE(language);
        const Catalogue catalogue = readCatalogue(QStringLiteral(ORLICAT_SOURCE_DIR "/translations/orlicat_%1.ts").arg(QLatin1String(language)));
        ASSERT_TRUE(catalogue.error.isEmpty()) << catalogue.error.toStdString();
        QStringList missing, extra, untranslated;
        // A text absent from the catalogue counts as missing only, not as untranslated too.
        // English is exempt from the second check, because its source texts already serve as the
        // wording.
        for (auto it = sources.texts.cbegin(); it != sources.texts.cend(); ++it) {
            if (!catalogue.texts.contains(it.key()))
                missing.append(described(it.key()));
            else if (qstrcmp(language, "en") != 0 && !catalogue.texts.value(it.key()))
                untranslated.append(described(it.key()));
        }
        for (auto it = catalogue.texts.cbegin(); it != catalogue.texts.cend(); ++it) {
            if (!sources.texts.contains(it.key()))
                extra.append(described(it.key()));
        }
        // Sorting gives the failure lists a steady order, whatever order the texts are iterated
        // in.
        for (QStringList *list : {&missing, &extra, &untranslated})
            list->sort();
        EXPECT_TRUE(missing.isEmpty()) << "not in the catalogue:\n  " << missing.join(QStringLiteral("\n  ")).toStdString();
        EXPECT_TRUE(extra.isEmpty()) << "in the catalogue but not in the sources:\n  " << extra.join(QStringLiteral("\n  ")).toStdString();
        EXPECT_TRUE(untranslated.isEmpty()) << "not translated:\n  " << untranslated.join(QStringLiteral("\n  ")).toStdString();
    }
}
