#pragma once

#include "History/CSVExporter.h"

namespace Orlicat {

// The application's export panel: the save dialog through the presenter in
// force, and a warning box for a failed export; neither waits for the answer.
class CSVExportPanel final : public CSVExporter::Panel
{
public:
    explicit CSVExportPanel(CSVExporter::Content content);

    void chooseFile(const QString &proposedName, QObject *context,
                    std::function<void(std::optional<QString>)> chosen) override;
    void showError(const QString &message) override;

private:
    CSVExporter::Content m_content;
};

} // namespace Orlicat
