// The longest Portuguese and Spanish texts of the translation files, in the
// popover's 340-pixel width: as the overview sentence (two lines at most), as
// advice (wrapped) and, for the longest short labels, in a FitLabel of the
// 158-pixel column. The texts are read from translations/ when the gallery
// runs, so the views follow the translations as they grow.

#include "Gallery.h"

#include "UI/Theme/AdviceLine.h"
#include "UI/Theme/FitLabel.h"
#include "Kit/Fonts.h"
#include "UI/Theme/StatusHeadline.h"

#include <QFile>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>

using namespace Orlicat;

namespace {

// Every finished translation of a language, placeholders filled with sample figures.
QStringList translations(const QString &language)
{
    QFile file(QStringLiteral(ORLICAT_TRANSLATIONS_DIR "/orlicat_%1.ts").arg(language));
    QStringList texts;
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    static const QRegularExpression placeholder(QStringLiteral("%L?\\d|%n"));
    QXmlStreamReader xml(&file);
    const auto add = [&texts](QString text) {
        text = text.simplified().replace(placeholder, QStringLiteral("88,8"));
        if (!text.isEmpty())
            texts.append(text);
    };
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("numerusform")) {
            add(xml.readElementText());
            continue;
        }
        if (xml.name() != QLatin1String("translation")
            || xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished"))
            continue;
        // A plain translation is its text; a plural's forms are read one by one above.
        QString text;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isCharacters()) {
                text += xml.text();
            } else if (xml.isEndElement()) {
                add(text);
                break;
            } else if (xml.isStartElement()) {
                if (xml.name() == QLatin1String("numerusform"))
                    add(xml.readElementText());
                break;
            }
        }
    }
    return texts;
}

// The `count` texts that are widest in `font`, widest first.
QStringList widest(QStringList texts, const QFont &font, int count)
{
    const QFontMetricsF metrics(font);
    std::sort(texts.begin(), texts.end(), [&metrics](const QString &a, const QString &b) {
        return metrics.horizontalAdvance(a) > metrics.horizontalAdvance(b);
    });
    texts.removeDuplicates();
    return texts.mid(0, count);
}

QWidget *longest(const QString &language)
{
    const QStringList all = translations(language);
    QList<QWidget *> widgets;
    const QStringList sentences = widest(all, styledFont(TextStyle::subheadline), 3);

    auto *headline = new StatusHeadline(false);
    headline->setStatus(AlertLevel::warning, sentences.value(0));
    widgets.append(Gallery::captioned(QStringLiteral("Longest text as the overview sentence (two lines at most)"), headline));
    for (const QString &sentence : sentences)
        widgets.append(new AdviceLine(sentence));

    // Labels of up to three words: what buttons, captions and figures carry.
    QStringList labels;
    for (const QString &text : all) {
        if (text.count(QLatin1Char(' ')) <= 2)
            labels.append(text);
    }
    for (const QString &label : widest(labels, styledFont(TextStyle::body, QFont::DemiBold), 3)) {
        auto *fit = new FitLabel(label);
        fit->setFont(styledFont(TextStyle::body, QFont::DemiBold));
        fit->setFixedWidth(158);
        widgets.append(fit);
    }
    return Gallery::stacked(widgets, 8);
}

const Gallery::Area languages{
    QStringLiteral("languages"),
    QStringLiteral("Longest translated texts"),
    {
        {QStringLiteral("longest-pt"), QStringLiteral("Portuguese: the longest texts in 340 px"), [] { return longest(QStringLiteral("pt")); }},
        {QStringLiteral("longest-es"), QStringLiteral("Spanish: the longest texts in 340 px"), [] { return longest(QStringLiteral("es")); }},
    }};

} // namespace
