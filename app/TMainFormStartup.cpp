// Start-up, settings and shutdown of the main window.
#include "actions/TalStartupSettings.h"
#include "app/TApplicationForms.h"
#include "app/TMainForm.h"
#include "app/TalBrowseController.h"
#include "app/TalListView.h"
#include "chrome/TTalHintWindow.h"
#include "chrome/TalMenuTranslucency.h"
#include "core/TalBusyState.h"
#include "export/TExportForm.h"
#include "import/TAddVolumeForm.h"
#include "platform/TalMessageSink.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteDatabase.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>

// Each start-up step depends on the one before: master database, browse connection, catalog tree,
// settings. Any failure calls Terminate and returns. Every failure after the database object is
// made also resets it, so StorePlace at close finds no database and stores nothing.
void TMainForm::FormCreate()
{
    LProductName->setText(QStringLiteral("Quarnel v") + QStringLiteral(QUARNEL_VERSION_TEXT));
    // The order clauses go back to their defaults here; RestorePlace may replace them later.
    _m_Browse->OrderClauses() = TalFileListClauses();
    _m_Browse->SetLastClickedNode(nullptr);
    _m_SizeFormat = 0;

    try
    {
        _m_MasterDatabase = std::make_unique<TalSQLiteDatabase>(
            TalSQLiteDatabase::SingleThread, TalSQLiteDatabase::DefaultBusyTimeout);
    }
    catch (const TalException& error)
    {
        Terminate(error.GetMessage());
        return;
    }
    try
    {
        _m_MasterDatabase->Open((_m_ProgramPath + "master.db3").c_str());
    }
    catch (const TalException& error)
    {
        _m_MasterDatabase.reset();
        Terminate(error.GetMessage());
        return;
    }
    try
    {
        // When this fails the browse connection was never opened, so only the master database is
        // released.
        _m_Browse->OpenConnection();
    }
    catch (const TalException& error)
    {
        _m_MasterDatabase.reset();
        Terminate(error.GetMessage());
        return;
    }
    if (!LoadCatalogTree())
    {
        _m_MasterDatabase.reset();
        // The connection opened above is closed on this and the next failure.
        _m_Browse->CloseConnection();
        Terminate("Can't load catalogs!");
        return;
    }
    if (!LoadSettings())
    {
        _m_MasterDatabase.reset();
        _m_Browse->CloseConnection();
        Terminate("Can't load settings!");
        return;
    }
    // RestorePlace runs after LoadSettings, so stored sort marks replace the name-column mark that
    // LoadSettings sets.
    ShowHidePanelTimer->start();
    LoadTheme();
    RestorePlace();
    // This is the fallback when no stored place was found: the first top-level catalog.
    if (TVCatalogs->currentItem() == nullptr && TVCatalogs->topLevelItemCount() > 0)
    {
        TVCatalogs->setCurrentItem(TVCatalogs->topLevelItem(0));
        TVCatalogsClick();
    }
    _m_Browse->SetLastClickedNode(TVCatalogs->currentItem());
    UpdateActionStates(TVCatalogs);
    FillFileList(TVCatalogs->currentItem());
}

void TMainForm::Terminate(const std::string& message)
{
    TalMessageSink::ShowError(message);
    // Terminate only reports and sets the flag; each caller returns on its own.
    _m_Terminated = true;
}

bool TMainForm::LoadSettings()
{
    TalStartupSettings settings;
    if (!settings.Load(_m_MasterDatabase.get(), _m_ProgramPath))
        return false;

    // The image list is cleared first, so a second load does not append the icons again.
    _m_ILFiles.Clear();
    _m_ILFiles.SetSize(QSize(16, 16));
    for (const TalStartupSettings::IconBitmaps& icon : settings.Icons)
        _m_ILFiles.AddMasked(QByteArray::fromStdString(icon.image),
                             QByteArray::fromStdString(icon.mask));
    // The name column starts with the ascending mark.
    LVFiles->SetSortMark(0, 0);
    LVArchivedFiles->SetSortMark(0, 0);

    ApplyViewStyle(settings.ViewStyle);
    _m_NewCatalogDefaultPath = settings.NewCatalogDefaultPath;
    _m_DateTimeFormat = settings.DateTimeFormat;
    _m_ShowItemsHint = settings.ShowItemsHint;
    _m_SizeFormat = settings.SizeFormat;
    QString sizeCaption = "Size";
    // Formats 2 and 3 give "Size (KB)", formats 4 and 5 give "Size (MB)", and any other value
    // keeps "Size". The caption goes to column 2 of both lists.
    if (_m_SizeFormat == 2 || _m_SizeFormat == 3)
        sizeCaption = "Size (KB)";
    else if (_m_SizeFormat == 4 || _m_SizeFormat == 5)
        sizeCaption = "Size (MB)";
    LVFiles->SetColumnCaption(2, sizeCaption);
    LVArchivedFiles->SetColumnCaption(2, sizeCaption);
    _m_Browse->PrepareFileLists(_m_MasterDatabase.get(), _m_DateTimeFormat, _m_SizeFormat,
                                _m_ShowItemsHint);

    if (settings.EnableMenuTranslucency)
        TalMenuTranslucency::Install();
    if (settings.EnableHintTranslucency)
        TTalHintWindow::Install();
    return true;
}

void TMainForm::ApplyViewStyle(int style)
{
    LVFiles->SetViewStyle(style);
    if (style == TalListView::ReportStyle)
        MMDetails->setChecked(true);
    else
        MMList->setChecked(true);
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // Both connections are freed on close: never under a running statement.
    if (TalBusyState::Active())
    {
        // Ignoring the event keeps the window open, so nothing is freed while a statement runs.
        event->ignore();
        return;
    }
    FormClose();
    QMainWindow::closeEvent(event);
}

void TMainForm::FormClose()
{
    // The flag makes a second call do nothing.
    if (_m_Closed)
        return;
    _m_Closed = true;
    if (_m_Forms != nullptr && _m_Forms->AddVolumeForm != nullptr)
        _m_Forms->AddVolumeForm->StoreImportOptions();
    if (TExportForm* form = _m_Windows.Existing(&TApplicationForms::ExportForm))
        form->StoreExportOptions();
    // StorePlace needs the master database, so it runs before the reset below.
    StorePlace();
    _m_MasterDatabase.reset();
    _m_Browse->CloseConnection();
}
