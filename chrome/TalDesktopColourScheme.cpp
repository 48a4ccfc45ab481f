/*
 * Works out whether the desktop prefers dark colours, from the portal and from settings files. The
 * constructor settles the configuration folder and, given a bus address, subscribes to the
 * portal's change signal and sends an asynchronous query. Until a portal value of Dark or Light
 * arrives, CurrentPreference reads GTK 4, then GTK 3, then kdeglobals from disk on every call;
 * after that the portal value wins. SetPortalPreference compares the combined preference before
 * and after storing a portal value, and emits Changed only when it differs.
 */
#include "chrome/TalDesktopColourScheme.h"

#include <QColor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QStringList>

namespace
{
const QString PortalService = "org.freedesktop.portal.Desktop";
const QString PortalPath = "/org/freedesktop/portal/desktop";
const QString PortalInterface = "org.freedesktop.portal.Settings";
const QString AppearanceNamespace = "org.freedesktop.appearance";
const QString SchemeKey = "color-scheme";

// The value of key in [section] of an INI text; null when it is not there.
QString IniValue(const QString& text, const QString& section, const QString& key)
{
    // Tracks the current section and matches keys only inside the requested one; the first match
    // wins. A line that starts with '=' is skipped, and a missing key gives a null string.
    QString current;
    for (const QString& raw : text.split('\n'))
    {
        const QString line = raw.trimmed();
        if (line.startsWith('[') && line.endsWith(']'))
        {
            current = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (current == section && equals > 0 && line.left(equals).trimmed() == key)
            return line.mid(equals + 1).trimmed();
    }
    return {};
}

QString ReadText(const QString& path)
{
    QFile file(path);
    // A file that is missing or unreadable states no preference.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // At most 1 MiB is read; a larger file is parsed from its first megabyte only.
    return QString::fromUtf8(file.read(1 << 20));
}

// Portals before version 2 only have Read, which wraps the value once more.
quint32 Unwrapped(QVariant value)
{
    // Peels off every QDBusVariant layer. A value that is not a number becomes 0, which FromPortal
    // maps to no preference.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    bool number = false;
    const quint32 result = value.toUInt(&number);
    return number ? result : 0;
}
} // namespace

TalDesktopColourScheme::TalDesktopColourScheme(QString configFolder, QString busAddress,
                                               QObject* parent)
    : QObject(parent), _m_ConfigFolder(std::move(configFolder))
{
    // An empty folder falls back to XDG_CONFIG_HOME only when that is an absolute path; a relative
    // or unset value gives the home folder's .config.
    if (_m_ConfigFolder.isEmpty())
    {
        const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
        _m_ConfigFolder = QDir::isAbsolutePath(xdg) ? xdg : QDir::homePath() + "/.config";
    }
    if (!busAddress.isEmpty())
        AskPortal(busAddress);
}

TalDesktopColourScheme::Preference TalDesktopColourScheme::CurrentPreference() const
{
    // A portal value of None, whether the portal has not answered or reported no preference,
    // leaves the decision to the files, read afresh on each call.
    if (_m_Portal != Preference::None)
        return _m_Portal;
    return FromFiles(_m_ConfigFolder);
}

TalDesktopColourScheme::Preference TalDesktopColourScheme::FromPortal(quint32 value)
{
    if (value == 1)
        return Preference::Dark;
    if (value == 2)
        return Preference::Light;
    return Preference::None;
}

TalDesktopColourScheme::Preference TalDesktopColourScheme::FromGtkSettings(const QString& text)
{
    const QString prefer = IniValue(text, "Settings", "gtk-application-prefer-dark-theme");
    // A prefer-dark value of 1 or true (any case) means dark. Otherwise a theme name ending in
    // -dark or :dark, with quotes removed, also means dark; "Theme-dark" gives Dark. A prefer key
    // with any other value means light. With neither the key nor a dark theme name the result is
    // None, and the next file decides.
    if (prefer == "1" || prefer.compare("true", Qt::CaseInsensitive) == 0)
        return Preference::Dark;
    QString theme = IniValue(text, "Settings", "gtk-theme-name");
    theme.remove('"');
    if (theme.endsWith("-dark", Qt::CaseInsensitive) ||
        theme.endsWith(":dark", Qt::CaseInsensitive))
        return Preference::Dark;
    if (!prefer.isEmpty())
        return Preference::Light;
    return Preference::None;
}

TalDesktopColourScheme::Preference TalDesktopColourScheme::FromKdeGlobals(const QString& text)
{
    // BackgroundNormal holds red, green and blue separated by commas, and lightness below 128
    // counts as dark: 49,54,59 has lightness (59+49)/2 = 54, so Dark. Without three parts, the
    // colour scheme's name decides.
    const QString background = IniValue(text, "Colors:Window", "BackgroundNormal");
    const QStringList parts = background.split(',');
    if (parts.size() >= 3)
    {
        const QColor colour(parts[0].trimmed().toInt(), parts[1].trimmed().toInt(),
                            parts[2].trimmed().toInt());
        return colour.lightness() < 128 ? Preference::Dark : Preference::Light;
    }
    const QString scheme = IniValue(text, "General", "ColorScheme");
    if (scheme.isEmpty())
        return Preference::None;
    return scheme.contains("dark", Qt::CaseInsensitive) ? Preference::Dark : Preference::Light;
}

TalDesktopColourScheme::Preference TalDesktopColourScheme::FromFiles(const QString& configFolder)
{
    // The first GTK file that gives a preference wins; kdeglobals is read only when neither does.
    for (const char* gtk : {"/gtk-4.0/settings.ini", "/gtk-3.0/settings.ini"})
    {
        const Preference preference = FromGtkSettings(ReadText(configFolder + gtk));
        if (preference != Preference::None)
            return preference;
    }
    return FromKdeGlobals(ReadText(configFolder + "/kdeglobals"));
}

void TalDesktopColourScheme::AskPortal(const QString& busAddress)
{
    // The session bus is shared; any other address gets its own connection named after that
    // address.
    QDBusConnection bus =
        busAddress == SessionBus
            ? QDBusConnection::sessionBus()
            : QDBusConnection::connectToBus(busAddress, "quarnel-portal " + busAddress);
    if (!bus.isConnected())
        return; // no session bus: the files decide
    // The slot is found by its signature's names: the type must be known by then.
    qRegisterMetaType<QDBusVariant>();
    // The subscription comes before the query, so a change announced while the query is still
    // pending is not lost.
    bus.connect(PortalService, PortalPath, PortalInterface, "SettingChanged", this,
                SLOT(PortalSettingChanged(QString, QString, QDBusVariant)));
    // Each query sends the namespace and key, times out after 2000 ms, and returns a watcher owned
    // by this object.
    const auto ask = [this, bus](const QString& method)
    {
        QDBusMessage message =
            QDBusMessage::createMethodCall(PortalService, PortalPath, PortalInterface, method);
        message << AppearanceNamespace << SchemeKey;
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, 2000), this);
        return watcher;
    };
    QDBusPendingCallWatcher* readOne = ask("ReadOne");
    connect(readOne, &QDBusPendingCallWatcher::finished, this,
            [this, ask](QDBusPendingCallWatcher* call)
            {
                // deleteLater frees the watcher after this handler returns.
                call->deleteLater();
                const QDBusPendingReply<QDBusVariant> reply = *call;
                if (!reply.isError())
                {
                    SetPortalPreference(FromPortal(Unwrapped(reply.value().variant())));
                    return;
                }
                // An older portal: the same value through Read. No portal: the files decide.
                if (reply.error().type() != QDBusError::UnknownMethod)
                    return;
                QDBusPendingCallWatcher* read = ask("Read");
                connect(read, &QDBusPendingCallWatcher::finished, this,
                        [this](QDBusPendingCallWatcher* older)
                        {
                            older->deleteLater();
                            const QDBusPendingReply<QDBusVariant> answer = *older;
                            if (!answer.isError())
                                SetPortalPreference(
                                    FromPortal(Unwrapped(answer.value().variant())));
                        });
            });
}

void TalDesktopColourScheme::PortalSettingChanged(const QString& nameSpace, const QString& key,
                                                  const QDBusVariant& value)
{
    // The signal carries every portal setting; only the appearance color-scheme key is used.
    if (nameSpace == AppearanceNamespace && key == SchemeKey)
        SetPortalPreference(FromPortal(Unwrapped(value.variant())));
}

void TalDesktopColourScheme::SetPortalPreference(Preference preference)
{
    // The before and after values compare the combined result, so a portal Dark that matches the
    // files' Dark emits nothing. A later None falls back to the files.
    const Preference before = CurrentPreference();
    _m_Portal = preference;
    if (CurrentPreference() != before)
        emit Changed();
}
