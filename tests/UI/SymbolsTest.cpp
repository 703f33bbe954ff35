#include "UI/SpeedTest/SpeedTestViews.h"
#include "Kit/Symbols.h"
#include "UI/Window/Computer/ComputerSymbols.h"
#include "UI/Window/WindowSymbols.h"

#include <QImage>
#include <QPainter>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// The warnings logged while it lives.
class SymbolWarnings
{
public:
    SymbolWarnings() { s_previous = qInstallMessageHandler(&SymbolWarnings::handle); }
    ~SymbolWarnings()
    {
        qInstallMessageHandler(s_previous);
        s_seen.clear();
    }
    SymbolWarnings(const SymbolWarnings &) = delete;
    SymbolWarnings &operator=(const SymbolWarnings &) = delete;

    QStringList seen() const { return s_seen; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type == QtWarningMsg)
            s_seen.append(message);
    }

    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_seen;
};

} // namespace

// Each name has one drawing: the modules that add the window's, the computer
// pages' and the speed test's symbols draw none of the kit's again, so a
// symbol looks the same whether or not the window was built before it. (Each
// module adds its symbols once a process: ctest runs this test alone.)
TEST(Symbols, TheModulesAddNoNameTheKitDraws)
{
    const SymbolWarnings warnings;
    WindowSymbols::ensure();
    ComputerSymbols::ensure();
    addSpeedTestSymbols();
    EXPECT_TRUE(warnings.seen().isEmpty()) << warnings.seen().join(QLatin1Char('\n')).toStdString();
    for (const char *name : {"bell", "gearshape", "gearshape.fill", "list.bullet.clipboard", "externaldrive"})
        EXPECT_TRUE(Symbols::find(QLatin1String(name))) << name;
}

TEST(Symbols, ANameAddedAgainKeepsItsFirstDrawing)
{
    const QString name = QStringLiteral("test.drawn.once");
    Symbols::add(name, {QSizeF(4, 4), [](QPainter &p) { p.fillRect(QRectF(0, 0, 4, 4), Qt::black); }});
    const SymbolWarnings warnings;
    Symbols::add(name, {QSizeF(8, 8), [](QPainter &) {}});
    const std::optional<QImage> image = Symbols::render(name, 1);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(4, 4));
    EXPECT_EQ(image->pixelColor(2, 2), QColor(Qt::black));
    EXPECT_EQ(warnings.seen().size(), 1);
}
