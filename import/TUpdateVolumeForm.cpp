/*
 * Runs a volume update inside this progress window. Execute shows the window, picks the describer,
 * sets up checksums and the stop request, runs TalVolumeUpdater to its end, then clears the
 * progress and hides.
 */
#include "import/TUpdateVolumeForm.h"

#include "core/TalBusyState.h"
#include "import/TalDescriptionPipeline.h"
#include "import/TalVolumeChecksums.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

TUpdateVolumeForm::TUpdateVolumeForm(QWidget* parent)
    : TVolumeProgressForm("TUpdateVolumeForm", "Update volume", parent)
{
    // Stop is the only control below the progress lines, and it sits on the right.
    Layout()->addWidget(BStop, 0, Qt::AlignRight);
}

TalVolumeUpdater::Result TUpdateVolumeForm::Execute(TalSQLiteDatabase* catalog,
                                                    std::int32_t volumeId,
                                                    const TalImportOptions& options,
                                                    const TalExtensionLists& lists)
{
    show();
    // From the first step only this window hears input: its Stop works, nothing else starts.
    const TalBusyState busy(this);
    std::unique_ptr<TalDescriptionPipeline> pipeline;
    // A describer set through SetDescriber is used as it is. Otherwise a pipeline built from the
    // options serves, owned by this call.
    TalFileDescriber* describer = _m_Describer;
    if (describer == nullptr)
    {
        pipeline = std::make_unique<TalDescriptionPipeline>(options, lists);
        describer = pipeline.get();
    }
    TalVolumeUpdater updater(catalog, this, describer);
    TalVolumeChecksums checksums;
    // Checksums are recorded only when ForUpdate allows them for this volume and option.
    if (TalVolumeChecksums::ForUpdate(catalog, volumeId, options.Checksums))
        updater.SetChecksums(&checksums);
    updater.SetCrossFileSystems(options.CrossFileSystems);
    // The stop request holds the updater by reference. It is cleared right after Update returns,
    // before the updater goes out of scope.
    SetRunning([&updater] { updater.RequestStop(); });
    const TalVolumeUpdater::Result result = updater.Update({volumeId, ""});
    SetRunning({});
    ResetProgress();
    hide();
    return result;
}
