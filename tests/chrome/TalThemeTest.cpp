/*
 * Qt Test cases for the desktop colour-scheme detection and for the theme that applies it.
 * TalDesktopColourScheme is checked on GTK settings text, kdeglobals text, a settings folder, and
 * a private D-Bus session where Portal or OlderPortal serves the settings interface. TalTheme
 * receives that scheme object and is checked for the palette and style it sets on QApplication.
 * Data-driven slots pair a _data function filling rows with a slot that QFETCHes them. The portal
 * slot needs a dbus-daemon that can be started and skips otherwise.
 */
#include "chrome/TalTheme.h"

#include "chrome/TalDesktopColourScheme.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <utility>

using Preference = TalDesktopColourScheme::Preference;
// Registers Preference with the meta-type system so QTest::addColumn and QFETCH can carry it in
// data rows.
Q_DECLARE_METATYPE(TalDesktopColourScheme::Preference)

namespace
{
// The settings portal as xdg-desktop-portal serves it (version 2: ReadOne).
class Portal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

  public:
    // The value answered for the appearance colour scheme; the test sets it and then emits
    // SettingChanged by hand.
    quint32 Scheme = 0;

  public slots:
    // Answers Scheme for the appearance namespace's color-scheme key and 0 for any other key.
    QDBusVariant ReadOne(const QString& nameSpace, const QString& key)
    {
        return QDBusVariant(Known(nameSpace, key) ? Scheme : 0u);
    }
    // The older call wraps the value in one more variant.
    QDBusVariant Read(const QString& nameSpace, const QString& key)
    {
        // The inner QDBusVariant wrapped in a QVariant makes the reply a variant holding a
        // variant.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(Known(nameSpace, key) ? Scheme : 0u)));
    }

  signals:
    // Exported through ExportAllSignals; the test emits it with QMetaObject::invokeMethod.
    void SettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

  private:
    static bool Known(const QString& nameSpace, const QString& key)
    {
        return nameSpace == "org.freedesktop.appearance" && key == "color-scheme";
    }
};

// A portal from before ReadOne.
class OlderPortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

  public:
    quint32 Scheme = 0;

  public slots:
    // Without ReadOne a client has to use Read. Unlike Portal, this one answers Scheme whatever
    // namespace and key are asked.
    QDBusVariant Read(const QString&, const QString&)
    {
        return QDBusVariant(QVariant::fromValue(QDBusVariant(Scheme)));
    }

  signals:
    void SettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);
};

// A session bus of the test's own, so that the user's desktop plays no part.
class PrivateBus
{
  public:
    // Starts dbus-daemon in the foreground and reads the bus address it prints on standard output
    // (--print-address=1 names file descriptor 1). If the daemon does not start, or prints no
    // line, Address stays empty, which the portal slot takes as the cue to skip.
    PrivateBus()
    {
        _m_Daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (!_m_Daemon.waitForStarted(5000))
            return;
        // The empty body is intended: each waitForReadyRead blocks for up to five seconds until a
        // whole line is buffered or nothing more arrives.
        while (!_m_Daemon.canReadLine() && _m_Daemon.waitForReadyRead(5000))
        {
        }
        Address = QString::fromUtf8(_m_Daemon.readLine()).trimmed();
    }
    // Stops the daemon so it does not outlive the test that made it.
    ~PrivateBus()
    {
        _m_Daemon.terminate();
        _m_Daemon.waitForFinished(5000);
    }

    QString Address;

  private:
    QProcess _m_Daemon;
};

// Creates the parent folders first, so paths like gtk-3.0/settings.ini can be written into an
// empty temp folder. A failed open returns from this helper only; the calling slot carries on,
// already marked failed.
void WriteFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A palette counts as dark when its window colour's lightness is below 128, half of the 0-255
// range.
bool Dark(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}
} // namespace

class TalThemeTest : public QObject
{
    Q_OBJECT

  private slots:
    void GtkSettingsTellThePreference_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Preference>("expected");
        // Both 1 and a spaced-out true are expected to mean a dark preference.
        QTest::newRow("prefers dark") << "[Settings]\ngtk-application-prefer-dark-theme=1\n"
                                      << Preference::Dark;
        QTest::newRow("prefers dark, spelt out")
            << "[Settings]\ngtk-application-prefer-dark-theme = true\n"
            << Preference::Dark;
        // A theme name ending in -dark counts as dark, whatever its case and whether or not it is
        // quoted.
        QTest::newRow("dark theme by name") << "[Settings]\ngtk-theme-name=Adwaita-dark\n"
                                            << Preference::Dark;
        QTest::newRow("quoted dark theme") << "[Settings]\ngtk-theme-name=\"Arc-Dark\"\n"
                                           << Preference::Dark;
        // An explicit 0 gives Light, but a light theme name with no flag gives None: only a stated
        // choice counts as Light.
        QTest::newRow("light said") << "[Settings]\ngtk-application-prefer-dark-theme=0\n"
                                       "gtk-theme-name=Adwaita\n"
                                    << Preference::Light;
        QTest::newRow("light theme alone") << "[Settings]\ngtk-theme-name=Adwaita\n"
                                           << Preference::None;
        // Keys outside the [Settings] section are ignored, and empty text gives None.
        QTest::newRow("another section") << "[Other]\ngtk-application-prefer-dark-theme=1\n"
                                         << Preference::None;
        QTest::newRow("nothing") << "" << Preference::None;
    }
    void GtkSettingsTellThePreference()
    {
        QFETCH(QString, text);
        QFETCH(Preference, expected);
        QCOMPARE(TalDesktopColourScheme::FromGtkSettings(text), expected);
    }

    void KdeGlobalsTellThePreference_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Preference>("expected");
        // A scheme name ending in Dark or Light decides directly.
        QTest::newRow("dark scheme") << "[General]\nColorScheme=BreezeDark\n" << Preference::Dark;
        QTest::newRow("light scheme") << "[General]\nColorScheme=BreezeLight\n"
                                      << Preference::Light;
        // When the scheme name gives no hint, the window background colour decides: 32,35,38 is
        // expected dark, and 239,240,241 light even under a scheme named Night.
        QTest::newRow("dark window colour")
            << "[General]\nColorScheme=MyOwn\n[Colors:Window]\nBackgroundNormal=32,35,38\n"
            << Preference::Dark;
        QTest::newRow("light window colour")
            << "[General]\nColorScheme=Night\n[Colors:Window]\nBackgroundNormal=239,240,241\n"
            << Preference::Light;
        QTest::newRow("nothing") << "[KDE]\nSingleClick=false\n" << Preference::None;
    }
    void KdeGlobalsTellThePreference()
    {
        QFETCH(QString, text);
        QFETCH(Preference, expected);
        QCOMPARE(TalDesktopColourScheme::FromKdeGlobals(text), expected);
    }

    // FromFiles reads kdeglobals and the gtk-3.0 and gtk-4.0 settings under the folder. Each file
    // written here overrides the previous answer, so gtk-4.0 wins over gtk-3.0, which wins over
    // kdeglobals, and an empty folder gives None.
    void FilesAreReadGtkFirst()
    {
        TempDir dir;
        const QString folder = QString::fromStdString(dir.Path().string());
        QCOMPARE(TalDesktopColourScheme::FromFiles(folder), Preference::None);
        WriteFile(folder + "/kdeglobals", "[General]\nColorScheme=BreezeDark\n");
        QCOMPARE(TalDesktopColourScheme::FromFiles(folder), Preference::Dark);
        WriteFile(folder + "/gtk-3.0/settings.ini",
                  "[Settings]\ngtk-application-prefer-dark-theme=0\n");
        QCOMPARE(TalDesktopColourScheme::FromFiles(folder), Preference::Light);
        WriteFile(folder + "/gtk-4.0/settings.ini", "[Settings]\ngtk-theme-name=Adwaita-dark\n");
        QCOMPARE(TalDesktopColourScheme::FromFiles(folder), Preference::Dark);
    }

    // One row serves Portal, which has ReadOne; the other serves OlderPortal, which has only Read.
    void PortalDecidesAndIsFollowed_data()
    {
        QTest::addColumn<bool>("older");
        QTest::newRow("ReadOne") << false;
        QTest::newRow("Read only") << true;
    }
    void PortalDecidesAndIsFollowed()
    {
        QFETCH(bool, older);
        PrivateBus bus;
        if (bus.Address.isEmpty())
            QSKIP("dbus-daemon could not be started (scripts/install-deps.sh test installs it)");
        // The connection name includes the address, so each row's fresh daemon gets a connection
        // of its own.
        QDBusConnection service =
            QDBusConnection::connectToBus(bus.Address, "portal " + bus.Address);
        QVERIFY(service.registerService("org.freedesktop.portal.Desktop"));
        Portal portal;
        OlderPortal olderPortal;
        // Scheme 1 is what the checks below expect to turn the preference dark.
        portal.Scheme = olderPortal.Scheme = 1;
        QObject* served = older ? static_cast<QObject*>(&olderPortal) : &portal;
        QVERIFY(service.registerObject("/org/freedesktop/portal/desktop", served,
                                       QDBusConnection::ExportAllSlots |
                                           QDBusConnection::ExportAllSignals));

        // The files say light; the portal, once it answers, says dark.
        TempDir dir;
        const QString folder = QString::fromStdString(dir.Path().string());
        WriteFile(folder + "/gtk-3.0/settings.ini",
                  "[Settings]\ngtk-application-prefer-dark-theme=0\n");
        // The folder and the private bus address replace the user's, so the test controls both
        // sources.
        TalDesktopColourScheme desktop(folder, bus.Address);
        TalTheme theme(&desktop);
        theme.SetChoice(TalTheme::Choice::Desktop);
        // Created after SetChoice, so the initial application is not counted.
        QSignalSpy applied(&theme, &TalTheme::Applied);
        // Polled, since the portal's answer arrives after construction; until it does, the files'
        // Light would rule.
        QTRY_COMPARE(desktop.CurrentPreference(), Preference::Dark);
        QTRY_VERIFY(theme.IsDark());
        QVERIFY(Dark(QApplication::palette()));

        // The desktop turns light while the program runs.
        const auto change = [&](quint32 scheme)
        {
            // Invoking the signal emits it, and ExportAllSignals sends it over the bus to the
            // scheme object.
            QVERIFY(QMetaObject::invokeMethod(
                served, "SettingChanged", Q_ARG(QString, "org.freedesktop.appearance"),
                Q_ARG(QString, "color-scheme"), Q_ARG(QDBusVariant, QDBusVariant(scheme))));
        };
        change(2);
        QTRY_VERIFY(!theme.IsDark());
        QVERIFY(!Dark(QApplication::palette()));
        // No preference any more: the files decide again.
        WriteFile(folder + "/gtk-3.0/settings.ini", "[Settings]\ngtk-theme-name=Adwaita-dark\n");
        // 0 means no preference, so the gtk-3.0 file rewritten just before decides again, and it
        // now says dark.
        change(0);
        QTRY_VERIFY(theme.IsDark());
        // A choice of the user's own is not overruled by the desktop.
        theme.SetChoice(TalTheme::Choice::Light);
        // Cleared after the choice, so only an application caused by the portal change would be
        // counted.
        applied.clear();
        change(1);
        // The scheme still follows the portal to Dark; the theme, held to Light by the user's
        // choice, neither darkens nor applies anything.
        QTRY_COMPARE(desktop.CurrentPreference(), Preference::Dark);
        QVERIFY(!theme.IsDark());
        QVERIFY(!Dark(QApplication::palette()));
        QVERIFY(applied.isEmpty());
        // Unregistered and disconnected before PrivateBus's destructor stops the daemon underneath
        // the connection.
        service.unregisterObject("/org/freedesktop/portal/desktop");
        QDBusConnection::disconnectFromBus("portal " + bus.Address);
    }

    void LightComesBackToTheStartingLook()
    {
        // Captured before any theme is applied, so the return to Light can be compared against it.
        const QPalette startPalette = QApplication::palette();
        const QString startStyle = QApplication::style()->name();
        QWidget window;
        window.show();
        // A fresh temp folder and an empty bus address give the scheme nothing to read.
        TalDesktopColourScheme desktop(QString::fromStdString(TempDir().Path().string()), {});
        TalTheme theme(&desktop);
        theme.SetChoice(TalTheme::Choice::Dark);
        // Dark switches to the Fusion style, and the name is compared in lower case.
        QCOMPARE(QApplication::style()->name().toLower(), QString("fusion"));
        QTRY_VERIFY(Dark(window.palette()));
        // Text on every background of the dark palette stays readable.
        const QPalette dark = QApplication::palette();
        // Each text role must differ from its background role by at least 100 in lightness; a
        // failure reports the role's number.
        for (const auto& [text, background] :
             {std::pair{QPalette::WindowText, QPalette::Window},
              std::pair{QPalette::Text, QPalette::Base},
              std::pair{QPalette::ButtonText, QPalette::Button},
              std::pair{QPalette::ToolTipText, QPalette::ToolTipBase},
              std::pair{QPalette::HighlightedText, QPalette::Highlight}})
            QVERIFY2(std::abs(dark.color(text).lightness() - dark.color(background).lightness()) >=
                         100,
                     qPrintable(QString::number(text)));
        // Light restores the style and window colour captured at the start. The widget's own
        // palette is polled because it follows the application palette later.
        theme.SetChoice(TalTheme::Choice::Light);
        QCOMPARE(QApplication::style()->name(), startStyle);
        QCOMPARE(QApplication::palette().color(QPalette::Window),
                 startPalette.color(QPalette::Window));
        QTRY_COMPARE(window.palette().color(QPalette::Text), startPalette.color(QPalette::Text));
        theme.SetChoice(TalTheme::Choice::Desktop);
        QVERIFY2(!theme.IsDark(), "a desktop that says nothing is light");
    }

    void ChoicesReadBackFromTheirTexts()
    {
        // ChoiceText and ChoiceOf must round-trip for all three choices.
        for (const TalTheme::Choice choice :
             {TalTheme::Choice::Light, TalTheme::Choice::Dark, TalTheme::Choice::Desktop})
            QVERIFY(TalTheme::ChoiceOf(TalTheme::ChoiceText(choice)) == choice);
        // Texts that no choice produces, such as the empty string and lower-case dark, give no
        // choice.
        QVERIFY(!TalTheme::ChoiceOf(""));
        QVERIFY(!TalTheme::ChoiceOf("dark"));
    }
};

QTEST_MAIN(TalThemeTest)
#include "TalThemeTest.moc"
