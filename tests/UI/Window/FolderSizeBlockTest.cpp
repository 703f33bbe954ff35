// The folder-size block: what it shows of the scanner, walking into folders
// and back on a real tree, revealing files, and moving an item to the Trash
// only after asking and never for a protected folder.

#include "UI/Window/Pillars/FolderSizeBlock.h"

#include "Core/Format.h"
#include "Kit/ButtonStyles.h"
#include "UI/Window/MainWindowModel.h"
#include "fakes/Window/DiskPageFixture.h"
#include "support/TestSupport.h"
#include "../DialogFakes.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// Two layers are tested here: diskSpaceModel, which turns plain inputs into texts and rows, and
// DiskSpaceBlock, which runs on a real scanner over files written to the fixture's home folder.
// Scans finish through the event loop, so a test spins until the listing stops scanning and then
// calls refreshNow before it reads rows or notes. A fake dialog presenter answers the folder and
// confirmation questions and records them, so a test can tell whether a question was asked at all.
// Files are written at chosen sizes because size decides the order of the rows.
bool writeFile(const QString &path, qsizetype bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray(bytes, 'x')) == bytes;
}

// Describes an item directly under /data without touching the disk; the model only needs the
// values.
FolderEntry entry(const QString &name, std::uint64_t bytes, bool isFolder = false)
{
    FolderEntry e;
    e.path = QStringLiteral("/data/") + name;
    e.name = name;
    e.bytes = bytes;
    e.isFolder = isFolder;
    return e;
}

// A shown folder with `count` entries of decreasing size (the first `largest` bytes).
DiskSpaceInputs folderWith(int count, std::uint64_t largest = 16'000'000)
{
    // Sizes fall by 1,000,000 per entry, so with the default the 16th has 16,000,000 - 15,000,000
    // = 1,000,000 bytes. The subtraction is unsigned: a nonzero largest must be at least (count -
    // 1) million, or the last sizes wrap round to huge numbers. A largest of 0 gives every entry 0
    // bytes.
    DiskSpaceInputs in;
    in.folder = QStringLiteral("/data");
    in.pathLabel = QStringLiteral("data");
    for (int i = 0; i < count; ++i)
        in.entries.append(entry(QStringLiteral("item%1").arg(i), largest > 0 ? largest - std::uint64_t(i) * 1'000'000 : 0));
    // Matches the entries here; the scanning cases set it by hand to stand for items counted
    // before the list has any entries.
    in.itemCount = count;
    return in;
}

// The text must match exactly, including a trailing ellipsis. Null means that the menu has no such
// action.
QAction *menuAction(QMenu &menu, const QString &text)
{
    for (QAction *action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

TEST(FolderSizeBlock, ShowsFifteenRowsThenTheRestAndItsNotes)
{
    // 15 entries: no rest row; 16: the singular rest with the 16th entry's size; 17: the plural.
    EXPECT_FALSE(diskSpaceModel(folderWith(15)).restLabel);
    const DiskSpaceModel sixteen = diskSpaceModel(folderWith(16));
    EXPECT_EQ(sixteen.rows.size(), 15);
    EXPECT_EQ(sixteen.restLabel, QStringLiteral("1 other item"));
    EXPECT_EQ(sixteen.restSize, Format::bytes(1'000'000));
    // The sizes run from 17,000,000 down to 1,000,000, which sums to 153,000,000. Fifteen rows
    // take all but the last two, leaving 2,000,000 and 1,000,000 for the rest.
    const DiskSpaceModel seventeen = diskSpaceModel(folderWith(17, 17'000'000));
    EXPECT_EQ(seventeen.restLabel, QStringLiteral("2 other items"));
    EXPECT_EQ(seventeen.restSize, Format::bytes(2'000'000 + 1'000'000));
    // The total covers every entry, also those left out of the list; every other row is striped.
    EXPECT_EQ(seventeen.progress, QStringLiteral("%1 in 17 items").arg(Format::bytes(153'000'000)));
    EXPECT_TRUE(seventeen.rows.at(0).isAlternate);
    EXPECT_FALSE(seventeen.rows.at(1).isAlternate);
    // A fraction is measured against the largest entry, not against the total, so the first row is
    // full and the second gets 16/17.
    EXPECT_DOUBLE_EQ(seventeen.rows.at(0).fraction, 1.0);
    EXPECT_DOUBLE_EQ(seventeen.rows.at(1).fraction, 16.0 / 17.0);

    // A largest entry of 0 bytes divides by nothing.
    DiskSpaceInputs zero = folderWith(2, 0);
    EXPECT_DOUBLE_EQ(diskSpaceModel(zero).rows.at(0).fraction, 0.0);

    // An optional left empty means that the note must be absent, so each case also checks that no
    // other note slips in.
    struct Case
    {
        const char *what;
        DiskSpaceInputs in;
        QString progress;
        std::optional<QString> empty, partial, unreadable;
    };
    DiskSpaceInputs one = folderWith(1, 1000);
    // While scanning, the progress text takes its number from itemCount and leaves the size out.
    // The list is empty here, yet the folder must not be called empty, as the scan may still find
    // something.
    DiskSpaceInputs scanningOne = folderWith(0);
    scanningOne.isScanning = true;
    scanningOne.itemCount = 1;
    DiskSpaceInputs scanningNone = folderWith(0);
    scanningNone.isScanning = true;
    // Stopped before anything was found: an empty list doesn't prove an empty folder, so the
    // partial note shows and the empty note stays away.
    DiskSpaceInputs cancelled = folderWith(0);
    cancelled.isPartial = true;
    // One unreadable item also rules out the empty note, since the folder holds something. The
    // counts 1 and 3 cover the singular and plural wording.
    DiskSpaceInputs unreadable = folderWith(0);
    unreadable.unreadableCount = 1;
    DiskSpaceInputs unreadableMany = folderWith(1, 1000);
    unreadableMany.unreadableCount = 3;
    const QString stopped = QStringLiteral("Stopped before finishing, so the list and the total are incomplete.");
    const Case cases[] = {
        {"one item", one, QStringLiteral("%1 in 1 item").arg(Format::bytes(1000)), {}, {}, {}},
        {"scanning one", scanningOne, QStringLiteral("Scanning… 1 item"), {}, {}, {}},
        {"scanning none", scanningNone, QStringLiteral("Scanning… 0 items"), {}, {}, {}},
        {"empty", folderWith(0), QStringLiteral("%1 in 0 items").arg(Format::bytes(0)),
         QStringLiteral("This folder is empty."), {}, {}},
        {"cancelled at once", cancelled, QStringLiteral("%1 in 0 items").arg(Format::bytes(0)), {}, stopped, {}},
        {"only unreadable", unreadable, QStringLiteral("%1 in 0 items").arg(Format::bytes(0)), {}, {},
         QStringLiteral("1 item couldn't be read because the system protects it, so the total may be higher.")},
        {"some unreadable", unreadableMany, QStringLiteral("%1 in 1 item").arg(Format::bytes(1000)), {}, {},
         QStringLiteral("3 items couldn't be read because the system protects them, so the total may be higher.")},
    };
    for (const Case &c : cases) {
        const DiskSpaceModel model = diskSpaceModel(c.in);
        EXPECT_EQ(model.progress, c.progress) << c.what;
        EXPECT_EQ(model.showsCancel, c.in.isScanning) << c.what;
        EXPECT_EQ(model.emptyNote, c.empty) << c.what;
        EXPECT_EQ(model.partialNote, c.partial) << c.what;
        EXPECT_EQ(model.unreadableNote, c.unreadable) << c.what;
    }

    // No folder yet: the remembered folder's button, or the note that it is gone.
    DiskSpaceInputs none;
    none.remembered = RememberedFolder{QStringLiteral("/data/Photos"), QStringLiteral("Photos")};
    // Both are set at first, and the button must be offered even with this flag on. Once the
    // remembered folder is reset, the flag alone brings up the note.
    none.rememberedIsUnavailable = true;
    EXPECT_EQ(diskSpaceModel(none).rememberedButton, QStringLiteral("Analyze “Photos” again"));
    EXPECT_FALSE(diskSpaceModel(none).hasFolder);
    none.remembered.reset();
    EXPECT_FALSE(diskSpaceModel(none).rememberedButton);
    EXPECT_EQ(diskSpaceModel(none).unavailableNote,
              QStringLiteral("The folder you analyzed last time is no longer available. Choose it again."));
}

TEST(FolderSizeBlock, WalksIntoFoldersAndBackAndRevealsFiles)
{
    DiskPageFixture f;
    const QString root = f.home(QStringLiteral("tree"));
    // Together the two files make big 1,400,000 bytes, far more than the largest loose file (4096
    // × 20 = 81,920), so the folder comes first in the list.
    ASSERT_TRUE(writeFile(root + QStringLiteral("/big/a.bin"), 900'000));
    ASSERT_TRUE(writeFile(root + QStringLiteral("/big/b.bin"), 500'000));
    // From 81,920 bytes for file00 down to 20,480 for file15, each 4096 less than the one before,
    // so no two files tie. With big that makes 17 entries: fifteen rows and two for the rest.
    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE(writeFile(root + QStringLiteral("/file%1.txt").arg(i, 2, 10, QLatin1Char('0')), 4096 * (20 - i)));

    QStringList revealed;
    DiskSpaceBlock block(*f.scanner, [&revealed](const QString &path) { revealed.append(path); });
    block.resize(700, 600);
    FakeDialogPresenter dialogs;
    // Has to be in place before chooseFolder, which then takes folderAnswer and opens no real
    // dialog.
    DialogPresenter::Scoped installed(dialogs);
    dialogs.folderAnswer = root;
    block.chooseFolder();
    ASSERT_EQ(dialogs.folderRequests.size(), 1);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !f.scanner->listing().isScanning(); }));
    block.refreshNow();

    EXPECT_EQ(block.list().rows().size(), 15);
    EXPECT_EQ(block.list().rows().first()->model().entry.name, QStringLiteral("big"));
    // The block is never shown, so isVisible would be false whatever the block decided. isHidden
    // reads the button's own hidden state.
    EXPECT_TRUE(block.location().backButton()->isHidden());
    // Added up from the listing and not from the sizes written above, so the test doesn't depend
    // on how the scanner measures a file.
    std::uint64_t restBytes = 0;
    for (qsizetype i = 15; i < f.scanner->listing().entries().size(); ++i)
        restBytes += f.scanner->listing().entries().at(i).bytes;
    EXPECT_EQ(block.list().notes(), QStringList{QStringLiteral("2 other items ") + Format::bytes(restBytes)});
    // Only the count after " in " is compared. It covers files at every depth, 16 + 2 = 18, and so
    // differs from the 17 entries in the list.
    EXPECT_EQ(block.model().progress.section(QStringLiteral(" in "), 1), QStringLiteral("18 items"));

    // A file row shows the file and leaves the block as it was.
    DiskSpaceRow *file = block.list().rows().at(1);
    ASSERT_FALSE(file->model().entry.isFolder);
    Q_EMIT file->activated(file->model().entry);
    EXPECT_EQ(revealed, QStringList{file->model().entry.path});
    EXPECT_EQ(f.scanner->listing().folder(), root);

    // A folder row walks in; the back button leads to the root again.
    DiskSpaceRow *folder = block.list().rows().first();
    Q_EMIT folder->activated(folder->model().entry);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !f.scanner->listing().isScanning(); }));
    block.refreshNow();
    // The label starts at the chosen folder, not at the root of the file system.
    EXPECT_EQ(block.model().pathLabel, QStringLiteral("tree \u203A big"));
    EXPECT_EQ(block.list().rows().size(), 2);
    EXPECT_TRUE(block.list().notes().isEmpty());
    ASSERT_FALSE(block.location().backButton()->isHidden());
    block.location().backButton()->click();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !f.scanner->listing().isScanning(); }));
    block.refreshNow();
    EXPECT_EQ(f.scanner->listing().folder(), root);
    EXPECT_TRUE(block.location().backButton()->isHidden());
    EXPECT_EQ(block.list().rows().size(), 15);
}

TEST(FolderSizeBlock, MovesToTheTrashOnlyAfterAskingAndNeverAProtectedFolder)
{
    DiskPageFixture f;
    ASSERT_TRUE(writeFile(f.home(QStringLiteral("old.iso")), 300'000));
    // The file inside Documents lets the test see later that the folder's contents stayed where
    // they were.
    ASSERT_TRUE(writeFile(f.home(QStringLiteral("Documents/letter.txt")), 100'000));
    DiskSpaceBlock block(*f.scanner, [](const QString &) {});
    block.resize(700, 600);
    FakeDialogPresenter dialogs;
    DialogPresenter::Scoped installed(dialogs);

    f.scanner->analyze(FolderShortcut::home);
    // Nothing is offered while the list is still being made.
    block.refreshNow();
    for (const DiskSpaceRow *row : block.list().rows())
        EXPECT_FALSE(row->model().canMoveToTrash);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !f.scanner->listing().isScanning(); }));
    block.refreshNow();
    // Searches the current rows on each call and returns null when the name isn't listed, which
    // the wait below relies on while it polls.
    const auto rowNamed = [&](const QString &name) -> DiskSpaceRow * {
        for (DiskSpaceRow *row : block.list().rows()) {
            if (row->model().entry.name == name)
                return row;
        }
        return nullptr;
    };
    // What may go is judged off the event loop, the rows shown together.
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        // Refreshing belongs inside the wait: a single refresh beforehand could come before the
        // answer and leave the row without it.
        block.refreshNow();
        const DiskSpaceRow *row = rowNamed(QStringLiteral("old.iso"));
        return row && row->model().canMoveToTrash;
    }));
    // Since the rows are judged together, an old.iso that may go means that Documents has been
    // judged too. Its disabled menu item is then a real refusal and not an answer still to come.
    DiskSpaceRow *iso = rowNamed(QStringLiteral("old.iso"));
    DiskSpaceRow *documents = rowNamed(QStringLiteral("Documents"));
    ASSERT_TRUE(iso && documents);

    // A protected folder: the menu item is off, and asking directly neither asks nor moves.
    std::unique_ptr<QMenu> menu(documents->makeMenu());
    ASSERT_TRUE(menuAction(*menu, QStringLiteral("Move to Trash…")));
    EXPECT_FALSE(menuAction(*menu, QStringLiteral("Move to Trash…"))->isEnabled());
    // The fake would say yes, so a question that slipped through would really move the folder. No
    // recorded confirmation shows that protection is checked before asking, not just in the menu.
    dialogs.confirmAnswer = true;
    block.askToTrash(documents->model().entry);
    EXPECT_TRUE(dialogs.confirmations.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(f.home(QStringLiteral("Documents/letter.txt"))));

    // Declining changes nothing.
    dialogs.confirmAnswer = false;
    menu.reset(iso->makeMenu());
    QAction *trash = menuAction(*menu, QStringLiteral("Move to Trash…"));
    ASSERT_TRUE(trash && trash->isEnabled());
    // A copy, because the path and size are still needed after the row has gone.
    const FolderEntry listed = iso->model().entry;
    const qsizetype rows = block.list().rows().size();
    trash->trigger();
    ASSERT_EQ(dialogs.confirmations.size(), 1);
    EXPECT_EQ(dialogs.confirmations.first(),
              (ConfirmationRequest{QStringLiteral("Move “old.iso” to the Trash?"),
                                   QStringLiteral("It takes up %1. You can put it back from the Trash if you change "
                                                  "your mind.")
                                       .arg(Format::bytes(listed.bytes)),
                                   QStringLiteral("Move to Trash")}));
    // Gives a move that was wrongly started the chance to run before the file is looked for.
    ASSERT_TRUE(TestSupport::drainEvents());
    block.refreshNow();
    EXPECT_TRUE(QFileInfo::exists(listed.path));
    EXPECT_EQ(block.list().rows().size(), rows);

    // Confirming moves it and its row goes.
    dialogs.confirmAnswer = true;
    // The same action is used a second time: a refusal must not use it up.
    trash->trigger();
    // Waits for the file to leave the disk and for the entry to leave the listing, as one doesn't
    // prove the other. The row count below depends on the second.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !QFileInfo::exists(listed.path) && f.scanner->listing().entries().size() < rows; }));
    block.refreshNow();
    EXPECT_EQ(block.list().rows().size(), rows - 1);
    EXPECT_FALSE(rowNamed(QStringLiteral("old.iso")));
    EXPECT_TRUE(block.list().notes().isEmpty());
}

// The page is replaced (a notification's action, a deep link) while "Move to
// the Trash?" is open: a yes afterwards moves nothing.
TEST(FolderSizeBlock, AQuestionOutlivedByItsPageMovesNothing)
{
    DiskPageFixture f;
    ASSERT_TRUE(writeFile(f.home(QStringLiteral("old.iso")), 300'000));
    FakeDialogPresenter dialogs;
    // The fake keeps the question open until answerConfirmation is called, which leaves room to
    // destroy the block in between.
    dialogs.holdConfirmations = true;
    DialogPresenter::Scoped installed(dialogs);
    // Held by pointer so that the test can destroy it while the question is open. The scanner
    // lives in the fixture and outlasts it.
    auto block = std::make_unique<DiskSpaceBlock>(*f.scanner, [](const QString &) {});
    f.scanner->analyze(FolderShortcut::home);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !f.scanner->listing().isScanning(); }));
    DiskSpaceRow *iso = nullptr;
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        block->refreshNow();
        for (DiskSpaceRow *row : block->list().rows()) {
            if (row->model().entry.name == QStringLiteral("old.iso"))
                iso = row;
        }
        return iso && iso->model().canMoveToTrash;
    }));
    std::unique_ptr<QMenu> menu(iso->makeMenu());
    menuAction(*menu, QStringLiteral("Move to Trash…"))->trigger();
    ASSERT_EQ(dialogs.openConfirmations(), 1);

    // iso points at a row of this block and must not be used from here on.
    block.reset();
    dialogs.answerConfirmation(true);
    // Without this the check could pass simply because a move had not run yet.
    ASSERT_TRUE(TestSupport::drainEvents());
    EXPECT_TRUE(QFileInfo::exists(f.home(QStringLiteral("old.iso"))));
}

TEST(FolderSizeBlock, ClosingTheWindowStopsTheScan)
{
    DiskPageFixture f;
    ASSERT_TRUE(writeFile(f.home(QStringLiteral("a.bin")), 1000));
    MainWindowModel model;
    FolderScanner &scanner = model.folderScanner(f.defaults);
    // Asking again gives the same scanner and not a second one, so the scan started below is the
    // one that closing the window has to reach.
    EXPECT_EQ(&model.folderScanner(f.defaults), &scanner);
    scanner.listing().scan(f.home());
    // No events have been processed since scan(), so even a scan of one small file still counts as
    // running.
    ASSERT_TRUE(scanner.listing().isScanning());
    // The stop takes effect within the signal itself: no events are processed before the checks.
    Q_EMIT model.windowClosed();
    EXPECT_FALSE(scanner.listing().isScanning());
    // A stopped scan is marked partial, so its list isn't taken for a complete one.
    EXPECT_TRUE(scanner.listing().isPartial());
}

TEST(FolderSizeBlock, OffersTheLastFolderAgainOrSaysItIsGone)
{
    DiskPageFixture f;
    QDir().mkpath(f.home(QStringLiteral("Photos")));
    // This folder is never created, so the bookmark leads nowhere; Photos exists but stays empty.
    f.defaults.setValue(FolderBookmark::bookmarkKey, f.home(QStringLiteral("gone")));
    DiskSpaceBlock block(*f.scanner, [](const QString &) {});
    block.show();
    // The folder is looked for off the event loop.
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        block.refreshNow();
        return block.model().unavailableNote.has_value();
    }));
    EXPECT_EQ(block.model().unavailableNote,
              QStringLiteral("The folder you analyzed last time is no longer available. Choose it again."));
    EXPECT_TRUE(block.rememberedButton()->isHidden());
    // The bookmark changes while the block is hidden, and the same block has to pick up the new
    // folder after it is shown again.
    block.hide();

    f.defaults.setValue(FolderBookmark::bookmarkKey, f.home(QStringLiteral("Photos")));
    block.show();
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        block.refreshNow();
        return block.model().rememberedButton.has_value();
    }));
    EXPECT_FALSE(block.model().unavailableNote);
    ASSERT_FALSE(block.rememberedButton()->isHidden());
    EXPECT_EQ(block.rememberedButton()->text(), QStringLiteral("Analyze “Photos” again"));
    block.rememberedButton()->click();
    // Both conditions are needed. Before any scan has begun isScanning is already false, so on its
    // own it could end the wait too early.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return f.scanner->listing().folder() && !f.scanner->listing().isScanning(); }));
    block.refreshNow();
    EXPECT_EQ(block.model().pathLabel, QStringLiteral("Photos"));
    EXPECT_EQ(block.model().emptyNote, QStringLiteral("This folder is empty."));
}
