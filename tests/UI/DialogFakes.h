#pragma once

// A dialog presenter for tests: it answers at once with what the test set and
// keeps every request, so no test waits in a modal loop. Install it with
// `DialogPresenter::Scoped installed(fake);` for the test's scope.

#include "UI/Theme/Dialogs.h"

#include <QList>

#include <functional>

namespace Orlicat {

class FakeDialogPresenter final : public DialogPresenter
{
public:
    bool confirmAnswer = false;
    // Answers each alert; none set: every alert is closed without an answer.
    std::function<std::optional<int>(const AlertRequest &)> alertAnswer;
    std::optional<QString> textAnswer;
    std::optional<int> itemAnswer;
    std::optional<QString> fileAnswer;
    std::optional<QString> folderAnswer;

    QList<ConfirmationRequest> confirmations;
    QList<AlertRequest> alerts;
    QList<TextRequest> textRequests;
    QList<ItemRequest> itemRequests;
    QList<FileRequest> fileRequests;
    QList<FolderRequest> folderRequests;

    bool confirm(const ConfirmationRequest &request) override
    {
        confirmations.append(request);
        return confirmAnswer;
    }
    std::optional<int> ask(const AlertRequest &request) override
    {
        alerts.append(request);
        return alertAnswer ? alertAnswer(request) : std::nullopt;
    }
    std::optional<QString> askText(const TextRequest &request) override
    {
        textRequests.append(request);
        return textAnswer;
    }
    std::optional<int> chooseItem(const ItemRequest &request) override
    {
        itemRequests.append(request);
        return itemAnswer;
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
