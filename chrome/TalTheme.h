#pragma once

#include <QObject>
#include <QPalette>
#include <QString>
#include <optional>
#include <string>

class TalDesktopColourScheme;

// The colours of every window of the program: light (as the program started),
// dark (a dark palette on the Fusion style) or those the desktop asks for,
// followed as it changes. One for the program; windows open at a change take
// it at once.
class TalTheme : public QObject
{
    Q_OBJECT

  public:
    enum class Choice
    {
        Light,
        Dark,
        Desktop
    };
    // Our own setting's key; its values are the texts of ChoiceText.
    static constexpr const char* SettingKey = "ColourTheme";

    // desktop: what follows the desktop; null makes one on the session bus.
    explicit TalTheme(TalDesktopColourScheme* desktop = nullptr, QObject* parent = nullptr);

    static const char* ChoiceText(Choice choice);
    // Unknown or empty text: nothing (the default is the caller's).
    static std::optional<Choice> ChoiceOf(const std::string& text);

    Choice GetChoice() const { return _m_Choice; }
    // Applies it at once, and then whenever the desktop's preference changes.
    void SetChoice(Choice choice);
    bool IsDark() const { return _m_Dark; }

    // The dark palette, its selection colours those of light, so that lists
    // that keep the selection's colours without the focus stay right.
    static QPalette DarkPalette(const QPalette& light);

  signals:
    void Applied(bool dark);

  private:
    void Apply();

    TalDesktopColourScheme* _m_Desktop;
    Choice _m_Choice = Choice::Desktop;
    bool _m_Dark = false;
};
