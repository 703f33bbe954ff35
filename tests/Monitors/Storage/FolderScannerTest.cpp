/*
 * Checks the measuring of folders and the scanner built on it, using real files in temporary
 * folders. The first tests call FolderListing::measure directly on the test's thread and inspect
 * its reports, partly in a child process that gives up its rights or mounts file systems. The
 * later ones go through FolderScanner, whose scans finish in the background, so they spin the
 * event loop before they look at entries. ScannerFixture gives them a small home folder, and
 * settings shared by several scanners show what is remembered.
 */
#include "Monitors/Storage/FolderScanner.h"

#include "Settings/UserDefaults.h"
#include "support/TestSupport.h"
#include "support/TrashVerdicts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Orlicat;

namespace {

// Creates the missing parent folders too, so a test can lay out a tree by naming its files. The
// bytes are really written, which makes the file take up blocks on the disk.
bool write(const QString &path, qsizetype bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray(bytes, 'x')) == bytes;
}

std::uint64_t allocated(const QString &path)
{
    // st_blocks counts units of 512 bytes whatever the block size of the file system, so this is
    // the space taken and not the length. lstat looks at a link itself, and a path that cannot be
    // read counts as 0.
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? std::uint64_t(st.st_blocks) * 512u : 0;
}

// The reports of one measurement, run on the test's thread.
std::vector<FolderListing::Report> measure(const QString &folder, const FolderListing::Token &token = {},
                                           const std::function<void(const FolderListing::Report &)> &onReport = {},
                                           double interval = 0.4)
{
    std::vector<FolderListing::Report> reports;
    FolderListing::measure(folder, token, [&](FolderListing::Report report) {
        // The callback runs while the measurement is still under way and before the report is
        // stored, so a test can delete files or cancel in the middle of it.
        if (onReport)
            onReport(report);
        reports.push_back(std::move(report));
    }, interval);
    return reports;
}

// The pointer leads into the list that was passed in and is good only as long as that list lives
// unchanged. It is null when no entry has the name.
const FolderEntry *entryNamed(const QList<FolderEntry> &entries, const QString &name)
{
    for (const FolderEntry &entry : entries) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

// Runs `work` in a child process (as the unprivileged "nobody" when asked
// and we are root, in a mount namespace of its own when asked) and answers
// what it wrote; none with `why` set when that cannot be made.
std::optional<QByteArray> inChild(const std::function<QByteArray()> &work, bool asNobody, bool ownMounts, QString *why)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        *why = QStringLiteral("no pipe");
        return std::nullopt;
    }
    // The rights and the mount namespace are changed in a child because the test process could not
    // take the first step back, and the tests after it still need both.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        QByteArray out;
        bool ready = true;
        // Making the whole tree private keeps mounts made here from spreading to the parent's
        // namespace. They disappear with the child, so nothing has to be unmounted.
        if (ownMounts)
            ready = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        // The user is changed last, since the right to change groups is gone after that. When the
        // test does not run as root, the step is skipped and the work runs as the current user.
        if (ready && asNobody && ::getuid() == 0)
            ready = ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
        // The first line tells the parent whether the work ran at all, so an empty answer from the
        // work differs from a failed setup. The child then leaves through _exit, which skips the
        // destructors and exit handlers it inherited and so leaves the parent's temporary folder
        // in place.
        out = ready ? QByteArray("ok\n") + work() : QByteArray("unavailable\n");
        (void)!::write(pipeFds[1], out.constData(), size_t(out.size()));
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    QByteArray out;
    char buffer[4096];
    ssize_t got = 0;
    // Reading ends when no process holds the write end any more, which is why the parent has
    // closed its own copy. The parent reads before it waits: a child with more output than the
    // pipe holds would otherwise block, and both would wait for ever.
    while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, int(got));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!out.startsWith("ok\n")) {
        *why = QStringLiteral("the child could not drop privileges or make a mount namespace");
        return std::nullopt;
    }
    // Cuts off the three characters of the "ok" line.
    return out.mid(3);
}

// "name bytes files folder" per entry, then "files unreadable".
QByteArray describe(const FolderListing::Report &report)
{
    QByteArray out;
    // The entries keep the order of the report, so comparing the text also checks the sorting. A
    // folder with one file in 4096 bytes reads "open 4096 1 d".
    for (const FolderEntry &entry : report.entries)
        out += entry.name.toUtf8() + ' ' + QByteArray::number(entry.bytes) + ' ' + QByteArray::number(entry.fileCount)
            + ' ' + (entry.isFolder ? "d" : "f") + '\n';
    out += "= " + QByteArray::number(report.fileCount) + ' ' + QByteArray::number(report.unreadableCount) + '\n';
    return out;
}

} // namespace

TEST(FolderScanner, ListsChildrenWithAllocatedSizesLargestFirst)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    ASSERT_TRUE(write(root + "/big.bin", 200'000));
    ASSERT_TRUE(write(root + "/docs/a.txt", 5000));
    ASSERT_TRUE(write(root + "/docs/sub/b.txt", 9000));
    ASSERT_EQ(::link(QFile::encodeName(root + "/docs/a.txt").constData(),
                     QFile::encodeName(root + "/docs/sub/hard").constData()), 0);
    ASSERT_TRUE(write(root + "/.hidden/c.txt", 100));
    ASSERT_TRUE(QDir().mkpath(root + "/empty"));
    // Links never lead out of the folder: not listed at the top, worth nothing deeper down.
    ASSERT_EQ(::symlink("/usr", QFile::encodeName(root + "/link-out").constData()), 0);
    ASSERT_EQ(::symlink("/usr", QFile::encodeName(root + "/docs/sub/deep-link").constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + "/docs/pipe").constData(), 0600), 0);

    const auto reports = measure(root);
    ASSERT_FALSE(reports.empty());
    const FolderListing::Report &last = reports.back();
    ASSERT_TRUE(last.finished);
    EXPECT_EQ(last.unreadableCount, 0);
    // The four entries are big.bin, docs, .hidden and empty. Hidden and empty folders are listed
    // like others, but the link at the top is not.
    ASSERT_EQ(last.entries.size(), 4);
    EXPECT_FALSE(entryNamed(last.entries, "link-out"));

    const FolderEntry *big = entryNamed(last.entries, "big.bin");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->bytes, allocated(root + "/big.bin"));
    EXPECT_EQ(big->fileCount, 1);
    EXPECT_FALSE(big->isFolder);
    EXPECT_EQ(big->identity, FileIdentity::of(root + "/big.bin"));

    // A file reached through two hard links counts at each.
    const FolderEntry *docs = entryNamed(last.entries, "docs");
    ASSERT_TRUE(docs);
    EXPECT_TRUE(docs->isFolder);
    // The three files are a.txt, b.txt and the second name of a.txt. The pipe and the link in the
    // subfolder count neither as files nor as unreadable items.
    EXPECT_EQ(docs->fileCount, 3);
    EXPECT_EQ(docs->bytes, 2 * allocated(root + "/docs/a.txt") + allocated(root + "/docs/sub/b.txt"));
    EXPECT_EQ(docs->path, root + "/docs");

    EXPECT_EQ(entryNamed(last.entries, ".hidden")->fileCount, 1);
    const FolderEntry *empty = entryNamed(last.entries, "empty");
    EXPECT_EQ(empty->bytes, 0u);
    EXPECT_EQ(empty->fileCount, 0);
    // The total covers the whole tree: 1 for big.bin, 3 in docs, 1 in .hidden and 0 in empty.
    EXPECT_EQ(last.fileCount, 5);
    // Equal sizes are allowed next to each other, so only a smaller entry before a larger one
    // fails.
    for (qsizetype i = 1; i < last.entries.size(); ++i)
        EXPECT_GE(last.entries[i - 1].bytes, last.entries[i].bytes);
}

TEST(FolderScanner, EmptyMissingAndPseudoFoldersFinishAtOnce)
{
    QTemporaryDir dir;
    struct Case
    {
        QString folder;
        qint64 unreadable;
    };
    const Case cases[] = {
        {dir.path(), 0},
        {dir.path() + "/missing", 1},
        {QStringLiteral("/proc/self"), 1}, // kernel files take no space and never end
    };
    for (const Case &c : cases) {
        const auto reports = measure(c.folder);
        // There is exactly one report, and it is the final one. A folder that is merely empty has
        // nothing unreadable, while a missing one counts itself as the one item that could not be
        // read.
        ASSERT_EQ(reports.size(), 1u) << qPrintable(c.folder);
        EXPECT_TRUE(reports[0].finished);
        EXPECT_TRUE(reports[0].entries.isEmpty());
        EXPECT_EQ(reports[0].fileCount, 0);
        EXPECT_EQ(reports[0].unreadableCount, c.unreadable) << qPrintable(c.folder);
    }
}

TEST(FolderScanner, CountsWhatItCannotReadAndGoesOn)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    ASSERT_TRUE(write(root + "/open/readable.txt", 3000));
    ASSERT_TRUE(write(root + "/open/locked/secret.txt", 3000));
    ASSERT_TRUE(write(root + "/locked/secret.txt", 3000));
    // The temporary folder is open to its owner alone. Without these rights the unprivileged user
    // could not even enter it, and the test would measure the wrong obstacle.
    for (const QString &path : {root, root + "/open"})
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0755), 0);
    for (const QString &path : {root + "/open/locked", root + "/locked"})
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);

    // Root reads anything: the measurement runs as an unprivileged user then.
    QString why;
    const auto out = inChild([&] { return describe(measure(root).back()) + describe(measure(root + "/locked").back()); },
                             true, false, &why);
    ::chmod(QFile::encodeName(root + "/open/locked").constData(), 0700);
    ::chmod(QFile::encodeName(root + "/locked").constData(), 0700);
    // The rights are given back before any way out of the test, the skip included, because the
    // temporary folder could not be emptied otherwise.
    if (!out)
        GTEST_SKIP() << qPrintable(why);
    // The first three lines describe the whole tree: one readable file, a locked folder listed
    // with nothing in it, and two unreadable folders, one at the top and one inside "open". The
    // last line is the measurement of the locked folder itself, which has no entries and counts
    // itself.
    const QByteArray expected = "open " + QByteArray::number(allocated(root + "/open/readable.txt")) + " 1 d\n"
        + "locked 0 0 d\n"
        + "= 1 2\n"
        + "= 0 1\n";
    EXPECT_EQ(*out, expected);
}

TEST(FolderScanner, NeverCrossesIntoAnotherFileSystem)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "mounting a tmpfs and a bind mount needs root";
    QTemporaryDir dir;
    const QString root = dir.path();
    ASSERT_TRUE(write(root + "/docs/a.txt", 5000));
    ASSERT_TRUE(QDir().mkpath(root + "/docs/tmp"));
    ASSERT_TRUE(QDir().mkpath(root + "/docs/bind"));
    ASSERT_TRUE(QDir().mkpath(root + "/stick"));
    ASSERT_TRUE(write(root + "/elsewhere/big.bin", 100'000));

    QString why;
    const auto out = inChild(
        [&]() -> QByteArray {
            // The system call takes its paths as bytes in the file name encoding, and answers 0 on
            // success.
            const auto mountAt = [](const QString &source, const QString &target, const char *type, unsigned long flags) {
                return ::mount(QFile::encodeName(source).constData(), QFile::encodeName(target).constData(), type, flags,
                               nullptr) == 0;
            };
            // A second file system at the top and one deeper down, and the same file system bound again.
            if (!mountAt("tmpfs", root + "/stick", "tmpfs", 0) || !mountAt("tmpfs", root + "/docs/tmp", "tmpfs", 0)
                || !mountAt(root + "/elsewhere", root + "/docs/bind", nullptr, MS_BIND))
                return "no-mount\n";
            // These files are written after mounting, so they lie on the mounted file systems.
            // Finding one in a report means that a mount was entered.
            write(root + "/stick/photo.jpg", 50'000);
            write(root + "/docs/tmp/t.bin", 50'000);
            return describe(measure(root + "/docs").back()) + describe(measure(root).back());
        },
        false, true, &why);
    // A refused mount is a limit of the machine the test runs on, so the test is skipped instead
    // of failed.
    if (!out || *out == "no-mount\n")
        GTEST_SKIP() << "cannot mount in a namespace of our own here: " << qPrintable(why);
    const QByteArray a = QByteArray::number(allocated(root + "/docs/a.txt"));
    const QByteArray elsewhere = QByteArray::number(allocated(root + "/elsewhere/big.bin"));
    // The mounted folders are listed as empty folders at most and never measured.
    const QList<QByteArray> lines = out->split('\n');
    EXPECT_TRUE(lines.contains("a.txt " + a + " 1 f")) << out->constData();
    EXPECT_FALSE(out->contains("t.bin")) << out->constData();
    // This total belongs to the measurement of docs: a.txt is its only file. The whole tree has
    // two files, so its own total line cannot satisfy the check.
    EXPECT_TRUE(lines.contains("= 1 0")) << out->constData();
    EXPECT_FALSE(out->contains("stick")) << out->constData();
    // The bound folder lies on the same file system as its surroundings, so a comparison of device
    // numbers alone would miss it. Had it been entered, docs would show two files and the size of
    // big.bin on top.
    EXPECT_TRUE(lines.contains("docs " + a + " 1 d")) << out->constData();
    EXPECT_TRUE(lines.contains("elsewhere " + elsewhere + " 1 d")) << out->constData();
}

TEST(FolderScanner, StopsWhenCancelledAndPassesOverItemsThatVanish)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    for (int i = 0; i < 1500; ++i)
        ASSERT_TRUE(write(root + QStringLiteral("/many/f%1").arg(i), 10));

    // Files removed while the folder is read are passed over without a fault.
    bool removed = false;
    // An interval of 0 asks for reports without a pause between them, so one arrives before the
    // folder has been read to its end. The files are removed from within that first unfinished
    // report.
    auto reports = measure(root, {}, [&](const FolderListing::Report &report) {
        if (!report.finished && !removed) {
            removed = true;
            for (int i = 0; i < 1500; ++i)
                QFile::remove(root + QStringLiteral("/many/f%1").arg(i));
        }
    }, 0.0);
    // Without an unfinished report nothing would have been removed, and the checks that follow
    // would say nothing about vanishing files.
    ASSERT_TRUE(removed);
    ASSERT_TRUE(reports.back().finished);
    EXPECT_EQ(reports.back().unreadableCount, 0);
    // Some files may have been counted before they went, so only the upper limit is certain. The
    // folder itself still exists and remains the single entry.
    EXPECT_LT(reports.back().fileCount, 1500);
    EXPECT_EQ(reports.back().entries.size(), 1);

    // A cancelled measurement ends without a final report.
    for (int i = 0; i < 1500; ++i)
        ASSERT_TRUE(write(root + QStringLiteral("/many/f%1").arg(i), 10));
    FolderListing::Token token;
    // The first report cancels the measurement that sent it. At least that one report exists, and
    // the last one received must not be marked as finished.
    reports = measure(root, token, [&](const FolderListing::Report &) { token.cancel(); }, 0.0);
    ASSERT_FALSE(reports.empty());
    EXPECT_FALSE(reports.back().finished);
}

namespace {

// Only the path is set. That is enough where a place is refused because of where it lies, whatever
// it contains.
FolderEntry entryAt(const QString &path)
{
    FolderEntry entry;
    entry.path = path;
    return entry;
}

// A scanner over a home folder in a temporary tree.
struct ScannerFixture
{
    QTemporaryDir dir;
    // The settings lie beside the home folder and not in it, so a scan of the home folder does not
    // count them. The temporary folder is declared first and is therefore removed last, after the
    // settings and the scanner are gone.
    UserDefaults defaults{dir.filePath(QStringLiteral("settings.json"))};
    ProtectedPlaces places;
    std::unique_ptr<FolderScanner> scanner;

    ScannerFixture()
    {
        places.home = dir.filePath(QStringLiteral("home"));
        places.dataFolder = places.home + QStringLiteral("/.local/share/orlicat");
        // The sizes are far enough apart to fix the order of the list: big.bin comes first among
        // the three entries of "work".
        write(home("work/big.bin"), 300'000);
        write(home("work/small.txt"), 10);
        write(home("work/src/main.cpp"), 5000);
        write(home("Documents/cv.pdf"), 20'000);
        scanner = std::make_unique<FolderScanner>(defaults, places);
    }
    QString home(const QString &relative = {}) const
    {
        return relative.isEmpty() ? places.home : places.home + QLatin1Char('/') + relative;
    }
    // This waits for the scan alone. Tests of the remembered folder after a shortcut wait for the
    // setting separately, because it may be stored later.
    bool finish() { return TestSupport::spinUntil([this] { return !scanner->listing().isScanning(); }); }
    const FolderEntry *entry(const QString &name) const { return entryNamed(scanner->listing().entries(), name); }
};

} // namespace

TEST(FolderScanner, ScansNavigatesAndLabelsThePath)
{
    ScannerFixture f;
    f.scanner->listing().cancel(); // nothing runs: nothing changes
    EXPECT_FALSE(f.scanner->listing().isPartial());

    // Stands in for the folder dialog: it receives the folder to start from and answers with the
    // user's choice. An empty answer means the dialog was cancelled and must leave the scanner
    // without a root.
    const auto chosen = [&](const QString &start) -> std::optional<QString> {
        EXPECT_EQ(start, f.home());
        return f.home("work");
    };
    f.scanner->choose([](const QString &) { return std::nullopt; }); // cancelled
    EXPECT_FALSE(f.scanner->root());
    f.scanner->choose(chosen);
    EXPECT_TRUE(f.scanner->listing().isScanning());
    ASSERT_TRUE(f.finish());
    EXPECT_EQ(f.scanner->root(), f.home("work"));
    EXPECT_EQ(f.defaults.stringValue(FolderBookmark::bookmarkKey), f.home("work"));
    ASSERT_EQ(f.scanner->listing().entries().size(), 3);
    EXPECT_EQ(f.scanner->listing().entries().first().name, QStringLiteral("big.bin"));
    EXPECT_EQ(f.scanner->listing().itemCount(), 3);
    EXPECT_EQ(f.scanner->pathLabel(), QStringLiteral("work"));
    EXPECT_FALSE(f.scanner->canGoUp());

    f.scanner->listing().scan(f.entry("src")->path);
    ASSERT_TRUE(f.finish());
    // The label starts at the chosen root, not at the home folder, and adds a step for each folder
    // below it. Going up ends at that root as well.
    EXPECT_EQ(f.scanner->pathLabel(), QStringLiteral("work \u203A src"));
    EXPECT_TRUE(f.scanner->canGoUp());
    f.scanner->goUp();
    ASSERT_TRUE(f.finish());
    EXPECT_EQ(f.scanner->listing().folder(), f.home("work"));

    // While a folder is shown the remembered folder is left alone.
    f.defaults.setValue(FolderBookmark::bookmarkKey, f.home("Documents"));
    f.scanner->loadRemembered();
    EXPECT_FALSE(f.scanner->bookmark().remembered());
}

// The shortcuts open the user's own folders, named in the user's language.
TEST(FolderScanner, ShortcutsOpenTheUsersOwnFolders)
{
    ScannerFixture f;
    // The fixture's own scanner was built before these places were set, so the test makes a second
    // one from the changed places.
    f.places.downloads = f.home("Transferências");
    f.places.desktop = f.home("Área de Trabalho");
    f.places.documents = f.home("Documentos");
    FolderScanner scanner(f.defaults, f.places);
    const struct
    {
        FolderShortcut shortcut;
        QString folder;
    } cases[] = {
        {FolderShortcut::downloads, f.home("Transferências")},
        {FolderShortcut::desktop, f.home("Área de Trabalho")},
        {FolderShortcut::documents, f.home("Documentos")},
        {FolderShortcut::home, f.home()},
    };
    for (const auto &c : cases) {
        // The file also creates its folder. A shortcut to a folder that does not exist would not
        // be remembered, and the wait for the setting would fail.
        write(c.folder + QStringLiteral("/file"), 10);
        scanner.analyze(c.shortcut);
        ASSERT_TRUE(TestSupport::spinUntil([&] { return !scanner.listing().isScanning(); }));
        EXPECT_EQ(scanner.listing().folder(), c.folder);
        EXPECT_TRUE(TestSupport::spinUntil([&] { return f.defaults.stringValue(FolderBookmark::bookmarkKey) == c.folder; }))
            << qPrintable(c.folder);
    }
}

TEST(FolderScanner, RemembersShortcutsAndReportsAFolderThatIsGone)
{
    ScannerFixture f;
    // A shortcut to a folder that does not exist: nothing listed, nothing remembered.
    f.scanner->analyze(FolderShortcut::downloads);
    ASSERT_TRUE(f.finish());
    EXPECT_TRUE(f.scanner->listing().entries().isEmpty());
    EXPECT_EQ(f.scanner->listing().unreadableCount(), 1);
    EXPECT_FALSE(f.defaults.stringValue(FolderBookmark::bookmarkKey));

    f.scanner->analyze(FolderShortcut::documents);
    ASSERT_TRUE(f.finish());
    EXPECT_TRUE(TestSupport::spinUntil(
        [&] { return f.defaults.stringValue(FolderBookmark::bookmarkKey) == f.home("Documents"); }));

    // A second scanner on the same settings stands for the next start of the program: it knows
    // only what the first one stored.
    FolderScanner fresh(f.defaults, f.places);
    fresh.loadRemembered();
    EXPECT_TRUE(TestSupport::spinUntil([&] { return fresh.bookmark().remembered().has_value(); }));
    EXPECT_EQ(fresh.bookmark().remembered(), (RememberedFolder{f.home("Documents"), QStringLiteral("Documents")}));

    // Deleted, replaced by a file, or in a Trash: unavailable.
    write(f.home(".local/share/Trash/files/old/x"), 1);
    for (const QString &gone : {f.home("deleted"), f.home("work/small.txt"), f.home(".local/share/Trash/files/old")}) {
        f.defaults.setValue(FolderBookmark::bookmarkKey, gone);
        // Each path gets a scanner of its own, so the unavailable mark of one case cannot satisfy
        // the wait of the next.
        FolderScanner scanner(f.defaults, f.places);
        scanner.analyzeRemembered();
        // The stored folder is checked in the background, so the answer has to be waited for.
        // Finding it unavailable must not start a scan.
        EXPECT_TRUE(TestSupport::spinUntil([&] { return scanner.bookmark().rememberedIsUnavailable(); }))
            << qPrintable(gone);
        EXPECT_FALSE(scanner.bookmark().remembered());
        EXPECT_FALSE(scanner.listing().isScanning());
    }
    f.defaults.setValue(FolderBookmark::bookmarkKey, f.home("work"));
    FolderScanner scanner(f.defaults, f.places);
    scanner.analyzeRemembered();
    EXPECT_TRUE(TestSupport::spinUntil([&] { return scanner.root().has_value(); }));
    EXPECT_FALSE(scanner.bookmark().rememberedIsUnavailable());
    EXPECT_EQ(scanner.root(), f.home("work"));
    EXPECT_TRUE(TestSupport::spinUntil([&] { return !scanner.listing().isScanning(); }));
}

TEST(FolderScanner, MovesListedItemsToTheTrash)
{
    ScannerFixture f;
    f.scanner->listing().scan(f.home("work"));
    // Nothing may be moved while the list is still being made.
    EXPECT_FALSE(f.scanner->listing().canMoveToTrash(entryAt(f.home("work/small.txt"))));
    ASSERT_TRUE(f.finish());

    // The entry is copied, because the list it comes from changes when the item is moved while its
    // path is still needed afterwards.
    const FolderEntry small = *f.entry("small.txt");
    ASSERT_EQ(TestSupport::trashVerdict(f.scanner->listing(), small), true);
    f.scanner->listing().moveToTrash(small);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return f.scanner->listing().entries().size() == 2; }));
    EXPECT_FALSE(f.entry("small.txt"));
    EXPECT_EQ(f.scanner->listing().itemCount(), 2);
    EXPECT_FALSE(f.scanner->listing().trashError());
    EXPECT_FALSE(QFileInfo::exists(small.path));

    // Replaced since it was listed: nothing moves, the message says so and the folder is measured again.
    const FolderEntry big = *f.entry("big.bin");
    ASSERT_EQ(TestSupport::trashVerdict(f.scanner->listing(), big), true);
    // The old file is renamed and not deleted, so it keeps its inode. The new file at the same
    // path therefore has another identity, which a reused inode could hide.
    ASSERT_TRUE(QFile::rename(big.path, f.home("work/src/moved-aside")));
    ASSERT_TRUE(write(big.path, 7));
    f.scanner->listing().moveToTrash(big);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return f.scanner->listing().trashError().has_value(); }));
    EXPECT_EQ(*f.scanner->listing().trashError(), FolderTrash::itemChangedMessage());
    // The refusal starts another measurement, so the entries are read only when that has ended.
    // The new size, far below the 300'000 bytes listed before, shows that the list is up to date.
    ASSERT_TRUE(f.finish());
    EXPECT_TRUE(QFileInfo::exists(big.path));
    EXPECT_EQ(f.entry("big.bin")->fileCount, 1);
    EXPECT_LT(f.entry("big.bin")->bytes, 100'000u);
    // The message has to survive the new measurement, or the user would see the list change
    // without a reason.
    EXPECT_TRUE(f.scanner->listing().trashError().has_value());

    // The home folder and the data folder are never offered.
    EXPECT_EQ(TestSupport::trashVerdict(f.scanner->listing(), entryAt(f.home())), false);
    EXPECT_EQ(TestSupport::trashVerdict(f.scanner->listing(), entryAt(f.places.dataFolder)), false);
}

TEST(FolderScanner, DropsReportsOfAStoppedOrReplacedMeasurement)
{
    ScannerFixture f;
    // The many files keep the measurement busy, which makes it likely that reports are still on
    // their way when it is stopped.
    for (int i = 0; i < 3000; ++i)
        write(f.home(QStringLiteral("work/many/f%1").arg(i)), 1);
    f.scanner->listing().scan(f.home("work"));
    f.scanner->listing().cancel();
    EXPECT_FALSE(f.scanner->listing().isScanning());
    EXPECT_TRUE(f.scanner->listing().isPartial());
    // No events are handled between the cancelling and this copy, so late reports can only arrive
    // during the draining that follows.
    const QList<FolderEntry> shown = f.scanner->listing().entries();
    int entries = 0;
    // Connected after the cancelling, so a signal sent by cancel() itself is not counted.
    QObject::connect(&f.scanner->listing(), &FolderListing::entriesChanged, [&] { ++entries; });
    ASSERT_TRUE(TestSupport::drainEvents());
    EXPECT_EQ(entries, 0);
    EXPECT_EQ(f.scanner->listing().entries().size(), shown.size());

    // A new scan replaces a running one: only its own reports arrive.
    f.scanner->listing().scan(f.home("work"));
    f.scanner->listing().scan(f.home("Documents"));
    // The new scan clears the partial mark left by the cancelled one, even though it replaces a
    // scan that never finished.
    EXPECT_FALSE(f.scanner->listing().isPartial());
    ASSERT_TRUE(f.finish());
    // Documents holds one file, while "work" has four entries by now. A report from the replaced
    // scan would show in the count or in the name.
    ASSERT_EQ(f.scanner->listing().entries().size(), 1);
    EXPECT_EQ(f.scanner->listing().entries().first().name, QStringLiteral("cv.pdf"));
}
