#pragma once

// A dialog presenter for tests: it answers at once with what the test set and
// keeps every request, so no test waits in a modal loop. Install it with
// `DialogPresenter::Scoped installed(fake);` for the test's scope.

#include "UI/Theme/Dialogs.h"

#include <QList>

namespace Orlicat {

class FakeDialogPresenter final : public DialogPresenter
{
public:
    bool confirmAnswer = false;
    std::optional<QString> textAnswer;
    std::optional<QString> fileAnswer;
    std::optional<QString> folderAnswer;

    QList<ConfirmationRequest> confirmations;
    QList<TextRequest> textRequests;
    QList<FileRequest> fileRequests;
    QList<FolderRequest> folderRequests;

    bool confirm(const ConfirmationRequest &request) override
    {
        confirmations.append(request);
        return confirmAnswer;
    }
    std::optional<QString> askText(const TextRequest &request) override
    {
        textRequests.append(request);
        return textAnswer;
    }
    std::optional<QString> chooseFile(const FileRequest &request) override
    {
        fileRequests.append(request);
        return fileAnswer;
    }
    std::optional<QString> chooseFolder(const FolderRequest &request) override
    {
        folderRequests.append(request);
        return folderAnswer;
    }
};

} // namespace Orlicat
