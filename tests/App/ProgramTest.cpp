#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>

// The program starts on a desktop without a tray and stops cleanly on
// SIGTERM and SIGINT.
TEST(Program, StartsAndQuitsCleanlyOnTerminationSignals)
{
    for (const int signalNumber : {SIGTERM, SIGINT}) {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("com.ketterby.Orlicat.*=true"));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(ORLICAT_PROGRAM), {});
        ASSERT_TRUE(program.waitForStarted(5000));

        QByteArray output;
        while (!output.contains("Orlicat: running, version") && program.waitForReadyRead(10000))
            output += program.readAll();
        ASSERT_TRUE(output.contains("Orlicat: running, version")) << output.constData();

        ::kill(pid_t(program.processId()), signalNumber);
        ASSERT_TRUE(program.waitForFinished(10000));
        output += program.readAll();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output.constData();
        EXPECT_EQ(program.exitCode(), 0) << output.constData();
        EXPECT_TRUE(output.contains("Orlicat: stopped")) << output.constData();
    }
}
