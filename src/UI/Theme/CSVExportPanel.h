#pragma once

#include "History/CSVExporter.h"

namespace Orlicat {

// The application's export panel: the save dialog through the presenter in
// force, and a warning box for a failed export.
class CSVExportPanel final : public CSVExporter::Panel
{
public:
    explicit CSVExportPanel(CSVExporter::Content content);

    std::optional<QString> chooseFile(const QString &proposedName) override;
    void showError(const QString &message) override;

private:
    CSVExporter::Content m_content;
};

} // namespace Orlicat
