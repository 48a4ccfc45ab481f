// The View menu and the description panel's idle state.
#include "app/TMainForm.h"
#include "app/TalListView.h"
#include "core/TalSettings.h"

#include <QAction>
#include <QTimer>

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

void TMainForm::HideDescriptionPanels()
{
    PProperties->Hide();
}
