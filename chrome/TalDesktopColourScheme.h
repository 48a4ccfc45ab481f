#pragma once

#include <QObject>
#include <QString>

class QDBusVariant;

// Whether the desktop asks applications for dark colours: the freedesktop
// portal's "color-scheme" (org.freedesktop.appearance) over the session bus,
// else GTK's settings.ini (gtk-application-prefer-dark-theme, or a theme
// named "...-dark"), else KDE's kdeglobals (a colour scheme named "...Dark",
// or a dark window background). Nothing readable: no preference.
//
// The portal is asked without waiting; until it answers (or when it cannot)
// the files decide. Changed is emitted when the answer or a later change the
// portal signals differs from what Preference() said.
class TalDesktopColourScheme : public QObject
{
    Q_OBJECT

  public:
    enum class Preference
    {
        None,
        Dark,
        Light
    };

    static constexpr const char* SessionBus = "session";

    // configFolder: where the GTK and KDE settings are read ("gtk-3.0/",
    // "gtk-4.0/", "kdeglobals"); empty: $XDG_CONFIG_HOME, else ~/.config.
    // busAddress: the bus the portal is asked on, SessionBus for the user's
    // session bus; empty asks no portal.
    explicit TalDesktopColourScheme(QString configFolder = {}, QString busAddress = SessionBus,
                                    QObject* parent = nullptr);

    Preference CurrentPreference() const;

    // The portal's value: 1 prefers dark, 2 light, anything else none.
    static Preference FromPortal(quint32 value);
    // The text of a GTK settings.ini.
    static Preference FromGtkSettings(const QString& text);
    // The text of KDE's kdeglobals.
    static Preference FromKdeGlobals(const QString& text);
    // The files below configFolder, GTK 4 before GTK 3 before KDE.
    static Preference FromFiles(const QString& configFolder);

  signals:
    void Changed();

  private slots:
    void PortalSettingChanged(const QString& nameSpace, const QString& key,
                              const QDBusVariant& value);

  private:
    void AskPortal(const QString& busAddress);
    void SetPortalPreference(Preference preference);

    QString _m_ConfigFolder;
    Preference _m_Portal = Preference::None;
};
