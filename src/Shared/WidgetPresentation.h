#pragma once

#include "Shared/WidgetRoute.h"
#include "Shared/WidgetSnapshot.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QTranslator;

namespace Orlicat {

// The widget's own texts, one translator per language, asked directly (never
// the process-wide translator) so that the widget speaks the language the
// application recorded in the snapshot.
class WidgetTranslations
{
public:
    // Loads `<prefix>_<language>.qm` for every language found in `folder`.
    static WidgetTranslations load(const QString &folder, const QString &prefix);

    void add(const QString &language, std::shared_ptr<const QTranslator> translator);
    // The text in `language`; the English source when that language has none.
    QString text(const QString &language, const char *source, int n = -1) const;

private:
    QHash<QString, std::shared_ptr<const QTranslator>> m_translators;
};

// The status widget's view model: a pure value built from the snapshot, the
// current time and two size limits. The views only lay out what it holds.
struct WidgetPresentation
{
    // One row or short line of the widget.
    struct Line
    {
        QString id;
        QString label;
        QString text;
        SnapshotLevel level = SnapshotLevel::normal;
        std::optional<QString> symbol;
        WidgetRoute route = WidgetRoute::overview();

        bool operator==(const Line &) const = default;
    };

    // What only the large size shows.
    struct Large
    {
        QList<Line> rows;
        std::optional<QString> tip;
        std::optional<QString> lastEvent;
        double rowSpacing = 8.0;
        int tipLineLimit = 4;
        int eventLineLimit = 2;

        Large() = default;
        Large(const WidgetSnapshot &snapshot, bool isCurrent);
        bool operator==(const Large &) const = default;
    };

    // A reading older than this is no longer current.
    static constexpr double staleAfter = 1800.0;

    bool hasData = false;
    bool isCurrent = false;
    QString headline;
    SnapshotLevel level = SnapshotLevel::normal;
    QString freshness;
    QList<Line> rows;
    QList<Line> lines;
    std::optional<Large> large;
    WidgetRoute route = WidgetRoute::overview();

    WidgetPresentation(const std::optional<WidgetSnapshot> &snapshot, const QDateTime &now, int rowLimit,
                       int lineLimit, const WidgetTranslations &texts);
    bool operator==(const WidgetPresentation &) const = default;

    // The clock text of a reading in `language`: the time alone for a reading
    // of the same local day as `now`, else the date and the time.
    static QString timeText(const QDateTime &date, const QDateTime &now, const QString &language);
};

} // namespace Orlicat
