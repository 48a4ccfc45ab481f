// The View menu and the description panel's idle state.
#include "app/TMainForm.h"
#include "app/TalListView.h"
#include "core/TalSettings.h"
#include "platform/TalMessageSink.h"
#include "storage/TalException.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QListView>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

void TMainForm::MMListClick()
{
    SetViewStyleSetting(TalListView::ListStyle);
}

void TMainForm::MMDetailsClick()
{
    SetViewStyleSetting(TalListView::ReportStyle);
}

void TMainForm::SetViewStyleSetting(int style)
{
    if (_m_MasterDatabase != nullptr &&
        TalSettings(_m_MasterDatabase.get()).WriteInteger("ViewStyle", style))
        LVFiles->SetViewStyle(style);
    // After a failed write the view stays, and so must the checked item.
    ApplyViewStyle(LVFiles->GetViewStyle());
}

void TMainForm::LoadTheme()
{
    if (_m_Theme == nullptr)
    {
        _m_Theme = new TalTheme(nullptr, this);
        connect(_m_Theme, &TalTheme::Applied, this, &TMainForm::KeepSelectionColours);
    }
    std::optional<TalTheme::Choice> choice;
    try
    {
        choice = TalTheme::ChoiceOf(
            TalSettings(_m_MasterDatabase.get()).ReadString(TalTheme::SettingKey));
    }
    catch (const TalException& error)
    {
        // The windows still serve in the default colours: say why and go on.
        TalMessageSink::ShowError(error.GetMessage());
    }
    _m_Theme->SetChoice(choice.value_or(TalTheme::Choice::Desktop));
    ShowThemeChoice();
}

void TMainForm::KeepSelectionColours()
{
    // Whole palettes, so that nothing of the earlier colours is left to inherit.
    const auto keep = [](QWidget* control)
    {
        QPalette palette = QApplication::palette();
        for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
            palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
        control->setPalette(palette);
    };
    keep(TVCatalogs);
    for (TalListView* list : {LVFiles, LVArchivedFiles})
        for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(list->GetReportView()),
                                        static_cast<QAbstractItemView*>(list->GetListView())})
            keep(view);
}

void TMainForm::SetThemeSetting(TalTheme::Choice choice)
{
    if (_m_MasterDatabase != nullptr &&
        TalSettings(_m_MasterDatabase.get())
            .WriteOwnStrings({{TalTheme::SettingKey, TalTheme::ChoiceText(choice)}}))
        _m_Theme->SetChoice(choice);
    // After a failed write the colours stay, and so must the checked item.
    ShowThemeChoice();
}

void TMainForm::ShowThemeChoice()
{
    const TalTheme::Choice choice = _m_Theme->GetChoice();
    (choice == TalTheme::Choice::Light  ? MMThemeLight
     : choice == TalTheme::Choice::Dark ? MMThemeDark
                                        : MMThemeDesktop)
        ->setChecked(true);
}

void TMainForm::HideDescriptionPanels()
{
    PProperties->Hide();
}
