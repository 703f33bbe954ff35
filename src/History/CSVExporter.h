#pragma once

#include "Settings/SettingsEnums.h"

#include <QDateTime>
#include <QString>

class QObject;

#include <functional>
#include <memory>
#include <optional>

namespace Orlicat {

class HistoryStore;

// Saves the stored history as comma-separated text, off the main thread and
// through read-only connections of its own, so that the stores keep writing.
namespace CSVExporter {

enum class Content { measurements, events };

// The files an export reads; the stores themselves are never touched off the
// main thread.
struct Sources
{
    QString history;
    QString processes;
    QString events;

    static Sources of(HistoryStore &store);
};

// Where the person is asked for a file and told of a failure. The
// application's panel shows dialogs; tests answer at once.
class Panel
{
public:
    virtual ~Panel();
    // Asks for a file and returns at once; `chosen` gets the absolute path, or
    // none when the person cancelled, and runs only while `context` lives.
    virtual void chooseFile(const QString &proposedName, QObject *context,
                            std::function<void(std::optional<QString>)> chosen) = 0;
    virtual void showError(const QString &message) = 0;
};

// What an export failure says; none on success.
using Result = std::optional<QString>;

// Asks for a file; once it is chosen (while the store lives), writes
// everything pending into the databases and starts the export on its own
// queue. A failure is shown through `panel` on the main thread; `finished`,
// when given, is called there after either.
void exportWithPanel(HistoryStore &store, std::optional<TimeRange> range, Content content,
                     std::shared_ptr<Panel> panel, std::function<void(const Result &)> finished = {});

// "Orlicat-2026-12-13-1845.csv", "Orlicat-2026-12-13-1845-events.csv" in local time.
QString proposedFileName(Content content, const QDateTime &now);

// Every stored metric sample and per-process sample in the window, streamed.
Result exportMeasurements(const Sources &sources, std::optional<TimeRange> range, const QString &path,
                          const QDateTime &now);
// Every problem event that started in the window; the file is written only
// once everything has been read.
Result exportEvents(const Sources &sources, std::optional<TimeRange> range, const QString &path, const QDateTime &now);

// One free-text field: cleaned as a name on screen is (displayText: one line,
// no control or format characters), then a leading formula character is
// defused with an apostrophe, and a field with a separator or quote is quoted.
QString field(const QString &text);

// A stored double as the shortest text that reads back the same, whole
// numbers with ".0"; always the C locale.
QString valueText(double value);

// The measurements are written out whenever this many bytes are buffered.
inline constexpr qsizetype chunkBytes = 65536;

} // namespace CSVExporter
} // namespace Orlicat
