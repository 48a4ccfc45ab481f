#pragma once

#include "import/TVolumeProgressForm.h"
#include "import/TalVolumeUpdater.h"

class TalExtensionLists;
class TalFileDescriber;
struct TalImportOptions;

// The progress of "Update volume": the file being recorded, a progress bar
// and "Stop", as in the add-volume window. Shown for the update only; while
// it runs only this window hears input.
class TUpdateVolumeForm : public TVolumeProgressForm
{
    Q_OBJECT

  public:
    explicit TUpdateVolumeForm(QWidget* parent = nullptr);

    // Updates the volume with those options (a describer given by a test
    // instead, when not null), then hides.
    TalVolumeUpdater::Result Execute(TalSQLiteDatabase* catalog, std::int32_t volumeId,
                                     const TalImportOptions& options,
                                     const TalExtensionLists& lists);
    void SetDescriber(TalFileDescriber* describer) { _m_Describer = describer; }

  private:
    TalFileDescriber* _m_Describer = nullptr;
};
