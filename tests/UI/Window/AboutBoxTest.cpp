// The "About Orlicat" window: the name, the version with its build, the
// licence, and the maker's pages, opened by clicking them.

#include "Core/AppInfo.h"
#include "Kit/ButtonStyles.h"
#include "UI/Window/AboutBox.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

template <typename T>
T *withText(QWidget &root, const QString &text)
{
    for (T *widget : root.findChildren<T *>()) {
        if (widget->text() == text)
            return widget;
    }
    return nullptr;
}

} // namespace

TEST(AboutBox, ShowsTheBrandVersionAndLicenceAndOpensTheMakersPages)
{
    QList<QUrl> opened;
    AboutBox box([&opened](const QUrl &url) { opened.append(url); });
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));

    EXPECT_EQ(box.windowTitle(), QStringLiteral("About Orlicat"));
    // The whole title fits the box's width (no "Ab…cat" in the title bar).
    EXPECT_GT(box.width(), box.fontMetrics().horizontalAdvance(box.windowTitle()) * 2);
    EXPECT_TRUE(withText<QLabel>(box, QStringLiteral("Orlicat")));
    EXPECT_EQ(box.versionLine()->text(), QStringLiteral("Version ") + AppInfo::versionAndBuild());
    EXPECT_TRUE(box.licence()->text().contains(QStringLiteral("GNU LGPL")));

    for (const auto &[text, url] : {std::pair(QStringLiteral("Orlicat Help"), AppInfo::supportURL()),
                                    std::pair(QStringLiteral("Privacy Policy"), AppInfo::privacyURL())}) {
        TextLinkButton *link = withText<TextLinkButton>(box, text);
        ASSERT_TRUE(link) << text.toStdString();
        QTest::mouseClick(link, Qt::LeftButton);
        ASSERT_FALSE(opened.isEmpty());
        EXPECT_EQ(opened.takeLast(), url);
    }

    QPushButton *close = withText<QPushButton>(box, QStringLiteral("Close"));
    ASSERT_TRUE(close);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(box.isVisible());
}
