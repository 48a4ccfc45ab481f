// View > Theme: chosen with the mouse, applied to the open windows, kept across a restart.
#include "tests/app/BrowseWindow.h"
#include "tests/support/WaitUntil.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

namespace
{
bool DarkNow()
{
    return QApplication::palette().color(QPalette::Window).lightness() < 128;
}

// View, then Theme, then the item: each clicked where the user sees it.
void ChooseTheme(TMainForm& form, QAction* item)
{
    QMenuBar* bar = form.menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      bar->actionGeometry(form.MMView->menuAction()).center());
    ASSERT_TRUE(WaitUntil([&] { return form.MMView->isVisible(); }));
    QTest::mouseClick(form.MMView, Qt::LeftButton, {},
                      form.MMView->actionGeometry(form.MMTheme->menuAction()).center());
    ASSERT_TRUE(WaitUntil([&] { return form.MMTheme->isVisible(); }));
    QTest::mouseClick(form.MMTheme, Qt::LeftButton, {},
                      form.MMTheme->actionGeometry(item).center());
    ASSERT_TRUE(WaitUntil([&] { return !form.MMView->isVisible(); }));
}
} // namespace

TEST_F(BrowseWindowTest, ThemeChosenInTheViewMenuIsAppliedAndKept)
{
    // The desktop is what this test says it is: no portal, settings in its own folder.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir.Path().string()));
    QWidget other; // a window open before the change takes it too
    other.show();
    {
        auto form = Start();
        EXPECT_TRUE(form->MMThemeDesktop->isChecked()) << "following the desktop by default";
        EXPECT_FALSE(DarkNow());
        ChooseTheme(*form, form->MMThemeDark);
        EXPECT_TRUE(DarkNow());
        EXPECT_TRUE(form->MMThemeDark->isChecked());
        // The windows take the palette as their events come.
        EXPECT_TRUE(WaitUntil(
            [&] { return form->TVCatalogs->palette().color(QPalette::Base).lightness() < 128; }));
        EXPECT_TRUE(
            WaitUntil([&] { return other.palette().color(QPalette::Window).lightness() < 128; }));
        ASSERT_TRUE(form->close());
    }
    {
        auto form = Start();
        EXPECT_TRUE(form->MMThemeDark->isChecked());
        EXPECT_TRUE(DarkNow());
        ChooseTheme(*form, form->MMThemeLight);
        EXPECT_FALSE(DarkNow());
        EXPECT_TRUE(
            WaitUntil([&] { return other.palette().color(QPalette::Window).lightness() >= 128; }));

        // A desktop that asks for dark colours, followed once chosen.
        std::filesystem::create_directories(dir.Path() / "gtk-3.0");
        std::ofstream(dir.File("gtk-3.0/settings.ini"))
            << "[Settings]\ngtk-application-prefer-dark-theme=1\n";
        EXPECT_FALSE(DarkNow());
        ChooseTheme(*form, form->MMThemeDesktop);
        EXPECT_TRUE(DarkNow());
        ASSERT_TRUE(form->close());
    }
    std::filesystem::remove(dir.File("gtk-3.0/settings.ini"));
    auto form = Start();
    EXPECT_TRUE(form->MMThemeDesktop->isChecked());
    EXPECT_FALSE(DarkNow()) << "the desktop no longer asks for dark";
    EXPECT_TRUE(Errors().empty());
}
