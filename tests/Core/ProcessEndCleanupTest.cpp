// What a test process leaves behind: its private home and its second user go
// when it ends, whether it exits or is terminated, and a copy of it made by
// fork() that exits takes neither with it. Each case runs this program again
// as a child half that ends as told.

#include "support/ProcessOutput.h"
#include "support/SecondUser.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <poll.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

using namespace Orlicat;

namespace {

constexpr const char *endingVariable = "ORLICAT_PROCESS_END_CHILD";

// The child half's report, one "key=value" line each.
QString reported(const QByteArray &output, const QByteArray &key)
{
    for (const QByteArray &line : output.split('\n'))
        if (line.startsWith(key + '='))
            return QString::fromLocal8Bit(line.mid(key.size() + 1).trimmed());
    return {};
}

} // namespace

TEST(ProcessEndCleanup, TheHomeAndTheSecondUserGoHoweverTheProcessEnds)
{
    if (qEnvironmentVariableIsSet(endingVariable))
        GTEST_SKIP() << "the parent half of the cleanup test";
    QString whyNoUser;
    const bool withUser = ::geteuid() == 0 && TestSupport::SecondUser::make(&whyNoUser).has_value();
    if (!withUser)
        std::cout << "without a second user: " << whyNoUser.toStdString() << std::endl;
    for (const char *ending : {"exits", "fails", "is terminated"}) {
        SCOPED_TRACE(ending);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(endingVariable), QString::fromLatin1(ending));
        environment.insert(QStringLiteral("ORLICAT_PROCESS_END_USER"), withUser ? QStringLiteral("1") : QString());
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ProcessEndChild.*")});
        QByteArray output;
        ASSERT_TRUE(TestSupport::readUntil(child, output, "ready\n", 30'000 * TestSupport::slowdown));
        const QString home = reported(output, "home");
        const QString user = reported(output, "user");
        ASSERT_TRUE(home.startsWith(QStringLiteral("/")) && QFileInfo(home).isDir()) << output.constData();
        EXPECT_EQ(reported(output, "kept-after-fork"), QStringLiteral("1")) << output.constData();
        if (withUser) {
            ASSERT_NE(::getpwnam(user.toLocal8Bit().constData()), nullptr) << output.constData();
        }

        if (qstrcmp(ending, "is terminated") == 0)
            child.terminate();
        else
            child.write("go\n");
        ASSERT_TRUE(child.waitForFinished(30'000));
        output += child.readAll();
        EXPECT_FALSE(QFileInfo::exists(home)) << home.toStdString() << "\n" << output.constData();
        if (withUser) {
            EXPECT_EQ(::getpwnam(user.toLocal8Bit().constData()), nullptr) << user.toStdString();
        }
    }
}

TEST(ProcessEndChild, EndsAsTold)
{
    const QByteArray ending = qgetenv(endingVariable);
    if (ending.isEmpty())
        GTEST_SKIP() << "runs only inside ProcessEndCleanup.TheHomeAndTheSecondUserGoHoweverTheProcessEnds";
    const QByteArray home = qgetenv("HOME");
    std::cout << "home=" << home.constData() << std::endl;
    std::string userName;
    if (qgetenv("ORLICAT_PROCESS_END_USER") == "1") {
        QString whyNot;
        const auto user = TestSupport::SecondUser::make(&whyNot);
        ASSERT_TRUE(user.has_value()) << whyNot.toStdString();
        const struct passwd *entry = ::getpwuid(user->uid());
        ASSERT_NE(entry, nullptr);
        userName = entry->pw_name;
        std::cout << "user=" << userName << std::endl;
    }
    // A copy made by fork() that exits leaves the parent's home and user alone.
    const pid_t copy = ::fork();
    if (copy == 0)
        std::exit(0);
    ASSERT_GT(copy, 0);
    ::waitpid(copy, nullptr, 0);
    const bool kept = QFileInfo(QString::fromLocal8Bit(home)).isDir()
        && (userName.empty() || ::getpwnam(userName.c_str()) != nullptr);
    std::cout << "kept-after-fork=" << (kept ? 1 : 0) << std::endl;
    std::cout << "ready" << std::endl;
    // Waits for the parent's word, or for its signal. In poll() first: the
    // thread-checked build runs a signal's handler at once only in calls it
    // knows may block; one that comes as read() starts would wait for the word.
    pollfd input{STDIN_FILENO, POLLIN, 0};
    while (::poll(&input, 1, -1) < 0 && errno == EINTR) {
    }
    std::string word;
    std::getline(std::cin, word);
    EXPECT_NE(ending, "fails") << "a failing test's process ends as well";
}
