#include "UI/Theme/CSVExportPanel.h"

#include "UI/Theme/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>

namespace Orlicat {

CSVExportPanel::CSVExportPanel(CSVExporter::Content content)
    : m_content(content)
{
}

std::optional<QString> CSVExportPanel::chooseFile(const QString &proposedName)
{
    FileRequest request;
    request.mode = FileRequest::Mode::save;
    request.title = m_content == CSVExporter::Content::events
        ? QCoreApplication::translate("CSVExportPanel", "Export events…")
        : QCoreApplication::translate("CSVExportPanel", "Export CSV…");
    request.suggestedName = proposedName;
    request.filters = {QCoreApplication::translate("CSVExportPanel", "CSV files (*.csv)")};
    return DialogPresenter::current().chooseFile(request);
}

void CSVExportPanel::showError(const QString &message)
{
    QMessageBox::warning(QApplication::activeWindow(),
                         QCoreApplication::translate("CSVExportPanel", "The export failed"), message);
}

} // namespace Orlicat
