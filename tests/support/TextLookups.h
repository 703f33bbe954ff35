#pragma once

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QStringList>
#include <QTranslator>

namespace Orlicat::TestSupport {

// One text of a translation catalogue (.ts), as a lookup names it.
struct CatalogueText
{
    QString context;
    QString source;
    QString disambiguation;
    bool operator==(const CatalogueText &) const = default;
};
inline size_t qHash(const CatalogueText &text, size_t seed = 0)
{
    return qHashMulti(seed, text.context, text.source, text.disambiguation);
}

// A catalogue's texts, each with whether its translation is finished (not
// marked unfinished and not empty); `error` says why it could not be read.
struct Catalogue
{
    QHash<CatalogueText, bool> texts;
    QString error;
};
Catalogue readCatalogue(const QString &path);

// The texts that `tr()` and `QCoreApplication::translate` looked up, with the
// context they were looked up in; it never answers itself.
//
// A text looked up in a context the catalogue does not hold it under never
// reaches its translation: `tr()` in a class without Q_OBJECT resolves to its
// base class's context ("QWidget"), while lupdate files the text under the
// class it reads it in.
class TextLookups final : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override;

    // "context: text" of every lookup whose text the catalogue holds under
    // other contexts only, or whose context the catalogue has without the text.
    QStringList misfiled(const Catalogue &catalogue) const;

private:
    mutable QMutex m_lock;
    mutable QSet<CatalogueText> m_lookups;
};

// Installs one TextLookups for the whole test program and, when the program
// ends, fails it for every misfiled lookup (against orlicat_en.ts).
void checkTextLookups();

} // namespace Orlicat::TestSupport
