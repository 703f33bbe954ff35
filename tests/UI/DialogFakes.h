#pragma once

// A dialog presenter for tests: it answers at once with what the test set and
// keeps every request, so no test waits in a modal loop. Install it with
// `DialogPresenter::Scoped installed(fake);` for the test's scope.

#include "UI/Theme/Dialogs.h"

#include <QList>
#include <QPointer>

#include <functional>

namespace Orlicat {

class FakeDialogPresenter final : public DialogPresenter
{
public:
    bool confirmAnswer = false;
    // Keeps confirmations open until answerConfirmation(), as a person who
    // has not answered yet.
    bool holdConfirmations = false;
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

    void confirm(const ConfirmationRequest &request, QObject *context, std::function<void(bool)> done) override
    {
        confirmations.append(request);
        if (holdConfirmations) {
            m_open.append({QPointer<QObject>(context), context != nullptr, std::move(done)});
            return;
        }
        done(confirmAnswer);
    }
    qsizetype openConfirmations() const { return m_open.size(); }
    // Answers the oldest open confirmation; its callback runs only while its context lives.
    void answerConfirmation(bool confirmed)
    {
        if (m_open.isEmpty())
            return;
        const OpenConfirmation open = m_open.takeFirst();
        if ((!open.bound || open.context) && open.done)
            open.done(confirmed);
    }
    void ask(const AlertRequest &request, QObject *, std::function<void(std::optional<int>)> done) override
    {
        alerts.append(request);
        done(alertAnswer ? alertAnswer(request) : std::nullopt);
    }
    void askText(const TextRequest &request, QObject *, std::function<void(std::optional<QString>)> done) override
    {
        textRequests.append(request);
        done(textAnswer);
    }
    void chooseItem(const ItemRequest &request, QObject *, std::function<void(std::optional<int>)> done) override
    {
        itemRequests.append(request);
        done(itemAnswer);
    }
    void chooseFile(const FileRequest &request, QObject *, std::function<void(std::optional<QString>)> done) override
    {
        fileRequests.append(request);
        done(fileAnswer);
    }
    void chooseFolder(const FolderRequest &request, QObject *, std::function<void(std::optional<QString>)> done) override
    {
        folderRequests.append(request);
        done(folderAnswer);
    }

private:
    struct OpenConfirmation
    {
        QPointer<QObject> context;
        bool bound = false;
        std::function<void(bool)> done;
    };
    QList<OpenConfirmation> m_open;
};

} // namespace Orlicat
