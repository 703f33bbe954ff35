/*
 * Records the texts a test run asks Qt to translate and compares them with the contexts a .ts
 * catalogue files them under. A GoogleTest environment installs the recording translator before
 * the first test; lookups that reach translate() are then noted under a mutex and left for other
 * translators to answer. After the last test the translator is taken out, the catalogue is parsed,
 * and whatever misfiled() returns fails the run.
 */
#include "support/TextLookups.h"

#include <QCoreApplication>
#include <QFile>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace Orlicat::TestSupport {

// Keeps the latest context name and the message being read, and files the message at its end tag;
// of two with the same key, the later one's state stays. After a parse error the texts read so far
// remain, so `error` has to be checked first.
Catalogue readCatalogue(const QString &path)
{
    Catalogue catalogue;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        catalogue.error = QStringLiteral("cannot read %1").arg(path);
        return catalogue;
    }
    QXmlStreamReader xml(&file);
    QString context;
    CatalogueText message;
    bool finished = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (name == QLatin1String("message")) {
                // Clears the source and comment too, or a message without a comment would inherit
                // the previous one's.
                message = {context, {}, {}};
                finished = false;
            } else if (name == QLatin1String("source")) {
                message.source = xml.readElementText();
            } else if (name == QLatin1String("comment")) {
                message.disambiguation = xml.readElementText();
            } else if (name == QLatin1String("translation")) {
                const bool unfinished = xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
                // A plural's text is in its forms; all of them must be there.
                QString text;
                bool formsComplete = true;
                bool hasForms = false;
                while (!xml.atEnd()) {
                    xml.readNext();
                    if (xml.isCharacters() && !hasForms) {
                        text += xml.text();
                    } else if (xml.isStartElement() && xml.name() == QLatin1String("numerusform")) {
                        hasForms = true;
                        // Reading comes before the test of formsComplete, so forms after an empty
                        // one are still consumed: "file" followed by "" gives false.
                        formsComplete = !xml.readElementText().trimmed().isEmpty() && formsComplete;
                    } else if (xml.isEndElement() && xml.name() == QLatin1String("translation")) {
                        break;
                    }
                }
                finished = !unfinished && (hasForms ? formsComplete : !text.trimmed().isEmpty());
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            catalogue.texts.insert(message, finished);
        }
    }
    if (xml.hasError())
        catalogue.error = QStringLiteral("cannot parse %1: %2").arg(path, xml.errorString());
    return catalogue;
}

QString TextLookups::translate(const char *context, const char *sourceText, const char *disambiguation, int) const
{
    CatalogueText lookup{QString::fromUtf8(context), QString::fromUtf8(sourceText), QString::fromUtf8(disambiguation)};
    const QMutexLocker locker(&m_lock);
    m_lookups.insert(std::move(lookup));
    // A null string tells Qt that this translator has no answer, so it asks the next one.
    return {};
}

QStringList TextLookups::misfiled(const Catalogue &catalogue) const
{
    QSet<QString> contexts;
    QSet<QString> sources;
    for (auto it = catalogue.texts.cbegin(); it != catalogue.texts.cend(); ++it) {
        contexts.insert(it.key().context);
        sources.insert(it.key().source);
    }
    // Qt's own texts (the standard buttons' "OK" and "Cancel", the file dialog's) come from Qt's catalogues.
    static const QStringList qtContexts{QStringLiteral("QPlatformTheme"), QStringLiteral("QDialogButtonBox"),
                                        QStringLiteral("QShortcut"), QStringLiteral("QLineEdit"),
                                        QStringLiteral("QWidgetTextControl"), QStringLiteral("QFileDialog"),
                                        QStringLiteral("QFileSystemModel")};
    QStringList found;
    const QMutexLocker locker(&m_lock);
    for (const CatalogueText &lookup : std::as_const(m_lookups)) {
        if (qtContexts.contains(lookup.context))
            continue;
        // With only "Usage" under "CpuPage" in the catalogue, "QWidget: Usage" is reported for its
        // known source and "CpuPage: Load" for its known context, while "QWidget: Load" passes as
        // foreign. A differing disambiguation alone also counts as a mismatch.
        if (!catalogue.texts.contains(lookup) && (sources.contains(lookup.source) || contexts.contains(lookup.context)))
            found.append(lookup.context + QStringLiteral(": ") + lookup.source);
    }
    found.sort();
    return found;
}

namespace {

class TextLookupsCheck final : public ::testing::Environment
{
public:
    void SetUp() override { QCoreApplication::installTranslator(&m_lookups); }

    void TearDown() override
    {
        // Removed before the parsing, whose own error texts could otherwise be recorded as
        // lookups.
        QCoreApplication::removeTranslator(&m_lookups);
        const Catalogue catalogue = readCatalogue(QStringLiteral(ORLICAT_TRANSLATIONS_DIR "/orlicat_en.ts"));
        // Stops here because an empty catalogue knows no source or context, and every lookup would
        // pass.
        ASSERT_TRUE(catalogue.error.isEmpty()) << catalogue.error.toStdString();
        const QStringList misfiled = m_lookups.misfiled(catalogue);
        EXPECT_TRUE(misfiled.isEmpty()) << "Texts looked up in a context the translations do not file them under "
                                           "(a class without Q_OBJECT?), so they are never translated:\n  "
                                        << misfiled.join(QStringLiteral("\n  ")).toStdString();
    }

private:
    TextLookups m_lookups;
};

} // namespace

// GoogleTest takes ownership of the environment and deletes it; register it before RUN_ALL_TESTS.
void checkTextLookups()
{
    ::testing::AddGlobalTestEnvironment(new TextLookupsCheck);
}

} // namespace Orlicat::TestSupport
