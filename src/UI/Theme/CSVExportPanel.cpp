/*
 * Lets a CSV export ask for its target file and report a failure. The only state is the kind of
 * content, which picks the dialog's title; the answer goes straight to the caller's callback, and
 * no file is written here.
 */
#include "UI/Theme/CSVExportPanel.h"

#include "UI/Theme/Dialogs.h"

#include <QCoreApplication>

namespace Orlicat {

CSVExportPanel::CSVExportPanel(CSVExporter::Content content)
    : m_content(content)
{
}

void CSVExportPanel::chooseFile(const QString &proposedName, QObject *context,
                                std::function<void(std::optional<QString>)> chosen)
{
    FileRequest request;
    request.mode = FileRequest::Mode::save;
    // Content other than events gets the general CSV title.
    request.title = m_content == CSVExporter::Content::events
        ? QCoreApplication::translate("CSVExportPanel", "Export events…")
        : QCoreApplication::translate("CSVExportPanel", "Export CSV…");
    request.suggestedName = proposedName;
    request.filters = {QCoreApplication::translate("CSVExportPanel", "CSV files (*.csv)")};
    DialogPresenter::current().chooseFile(request, context, std::move(chosen));
}

void CSVExportPanel::showError(const QString &message)
{
    showWarning(QCoreApplication::translate("CSVExportPanel", "The export failed"), message);
}

} // namespace Orlicat
