/*
 * Switches the application between a light look and a dark Fusion look. The first use records the
 * style and palette the program started with; light restores them, and dark sets Fusion with a
 * fixed dark palette that keeps the start-up highlight colours. SetChoice stores the choice and
 * applies it, and in Desktop mode a change reported by the colour-scheme object applies again.
 * Apply then resets the palette of top-level windows that have no palette of their own, and emits
 * Applied with the result.
 */
#include "chrome/TalTheme.h"

#include "chrome/TalDesktopColourScheme.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace
{
// What the program started with, taken before any change: light comes back to it.
struct Startup
{
    QString style;
    QPalette palette;
};

const Startup& StartupLook()
{
    // A function-local static, so the start-up look is taken once, on the first call.
    static const Startup look = []
    {
        Startup taken{QApplication::style()->name(), QApplication::palette()};
        // A desktop that starts us dark gives no light to come back to: Fusion's own.
        if (taken.palette.color(QPalette::Window).lightness() < 128)
        {
            taken.style = "fusion";
            std::unique_ptr<QStyle> fusion(QStyleFactory::create("fusion"));
            // The temporary style is freed once its palette has been copied.
            taken.palette = fusion->standardPalette();
        }
        return taken;
    }();
    return look;
}

void SetStyle(const QString& name)
{
    // The name is compared ignoring case, and the style is set only when it differs.
    if (QApplication::style()->name().compare(name, Qt::CaseInsensitive) != 0)
        QApplication::setStyle(name);
}
} // namespace

// With no scheme object given, one is created on the session bus and owned by this object.
TalTheme::TalTheme(TalDesktopColourScheme* desktop, QObject* parent)
    : QObject(parent),
      _m_Desktop(desktop != nullptr
                     ? desktop
                     : new TalDesktopColourScheme({}, TalDesktopColourScheme::SessionBus, this))
{
    // Called here so the start-up look is taken before any Apply changes the style or palette.
    StartupLook();
    connect(_m_Desktop, &TalDesktopColourScheme::Changed, this,
            [this]
            {
                // Desktop changes are ignored while Light or Dark is chosen.
                if (_m_Choice == Choice::Desktop)
                    Apply();
            });
}

const char* TalTheme::ChoiceText(Choice choice)
{
    switch (choice)
    {
    case Choice::Light:
        return "Light";
    case Choice::Dark:
        return "Dark";
    // Any other value reads as Desktop.
    default:
        return "Desktop";
    }
}

std::optional<TalTheme::Choice> TalTheme::ChoiceOf(const std::string& text)
{
    // Matching is exact and case-sensitive, so "dark" gives nullopt.
    for (const Choice choice : {Choice::Light, Choice::Dark, Choice::Desktop})
        if (text == ChoiceText(choice))
            return choice;
    return std::nullopt;
}

void TalTheme::SetChoice(Choice choice)
{
    _m_Choice = choice;
    Apply();
}

void TalTheme::Apply()
{
    // Dark when Dark is chosen, or in Desktop mode when the desktop prefers dark; a desktop with
    // no preference gives light.
    const bool dark = _m_Choice == Choice::Dark ||
                      (_m_Choice == Choice::Desktop &&
                       _m_Desktop->CurrentPreference() == TalDesktopColourScheme::Preference::Dark);
    const Startup& light = StartupLook();
    if (dark)
    {
        SetStyle("fusion");
        QApplication::setPalette(DarkPalette(light.palette));
    }
    else
    {
        SetStyle(light.style);
        QApplication::setPalette(light.palette);
    }
    // Qt leaves some open windows with the palette they had; a window with
    // colours of its own (the splash, the wait window) keeps them.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (!window->testAttribute(Qt::WA_SetPalette))
            window->setPalette(QPalette());
    // Stored before the signal, so handlers of Applied see the new state.
    _m_Dark = dark;
    emit Applied(dark);
}

QPalette TalTheme::DarkPalette(const QPalette& light)
{
    // Starts from a default palette and sets each listed role for every colour group. Active and
    // inactive highlights are then copied from the light palette, so selections look the same as
    // in light mode, and disabled text roles turn mid grey.
    const QColor window(0x35, 0x35, 0x35);
    const QColor base(0x23, 0x23, 0x23);
    const QColor text(0xE6, 0xE6, 0xE6);
    const QColor disabled(0x80, 0x80, 0x80);
    QPalette palette;
    for (const auto& [role, colour] : std::initializer_list<std::pair<QPalette::ColorRole, QColor>>{
             {QPalette::Window, window},
             {QPalette::WindowText, text},
             {QPalette::Base, base},
             {QPalette::AlternateBase, QColor(0x2C, 0x2C, 0x2C)},
             {QPalette::ToolTipBase, QColor(0x45, 0x45, 0x45)},
             {QPalette::ToolTipText, text},
             {QPalette::PlaceholderText, QColor(0x9A, 0x9A, 0x9A)},
             {QPalette::Text, text},
             {QPalette::Button, QColor(0x3C, 0x3C, 0x3C)},
             {QPalette::ButtonText, text},
             {QPalette::BrightText, QColor(0xFF, 0x60, 0x60)},
             {QPalette::Light, QColor(0x50, 0x50, 0x50)},
             {QPalette::Midlight, QColor(0x45, 0x45, 0x45)},
             {QPalette::Mid, QColor(0x2A, 0x2A, 0x2A)},
             {QPalette::Dark, QColor(0x20, 0x20, 0x20)},
             {QPalette::Shadow, QColor(0x10, 0x10, 0x10)},
             {QPalette::Link, QColor(0x6A, 0xB0, 0xF0)},
             {QPalette::LinkVisited, QColor(0xB0, 0x8A, 0xF0)}})
        palette.setColor(role, colour);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
            palette.setColor(group, role, light.color(group, role));
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
        palette.setColor(QPalette::Disabled, role, disabled);
    // Disabled highlight is a dark grey of its own rather than the light palette's colour.
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x50, 0x50, 0x50));
    return palette;
}
