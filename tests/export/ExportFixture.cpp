/*
 * Gives export tests a sample catalog, a private copy of the master database, open connections on
 * both, and helpers that run TalExport::Run into the test's temporary folder and read the result
 * back. The fixture's member order matters: Dir must exist before Sample and the master copy are
 * made in it.
 */
#include "tests/export/ExportFixture.h"

#include "browse/TalStoredBlob.h"
#include "core/DateTimeValue.h"
#include "tests/support/MasterDatabase.h"

#include <fstream>
#include <sstream>

const std::string ExportFixture::DateFormat = BuildDateTimeFormat("yyyy/mm/dd", ".");

// Dir is declared before Sample in the class, so it is already built when Sample is handed it.
ExportFixture::ExportFixture()
    : Sample(Dir), Catalog(TalSQLiteDatabase::LeaveThreadingAsIs, 60000),
      Master(TalSQLiteDatabase::LeaveThreadingAsIs, 60000)
{
    Sample.catalog.reset(); // committed and closed: the export has its own connection
    Catalog.Open(Sample.path.c_str());
    // Each fixture opens its own copy of the master database in Dir, so changes to it stay within
    // one test.
    Master.Open(CopyMasterDatabase(Dir).c_str());
}

TalExport::Outcome ExportFixture::Export(const TalExportOptions& options, std::int32_t folderId,
                                         const std::string& fileName, TalExportObserver* observer)
{
    // Export is ExportVolume fixed to the sample's volume.
    return ExportVolume(options, Sample.disk, folderId, fileName, observer);
}

TalExport::Outcome ExportFixture::ExportVolume(const TalExportOptions& options,
                                               std::int32_t volumeId, std::int32_t folderId,
                                               const std::string& fileName,
                                               TalExportObserver* observer)
{
    TalExportJob job;
    job.Catalog = &Catalog;
    job.Master = &Master;
    job.VolumeId = volumeId;
    job.FolderId = folderId;
    job.Options = options;
    // Any file name in the passed options is replaced by fileName resolved inside Dir.
    job.Options.FileName = Dir.File(fileName);
    job.DateTimeFormat = DateFormat;
    job.Observer = observer;
    return TalExport::Run(job);
}

std::string ExportFixture::Output(const std::string& fileName) const
{
    return ReadFileBytes(Dir.File(fileName));
}

std::string ReadFileBytes(const std::string& file)
{
    // Binary mode returns the bytes unchanged, CR LF included.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string StoredComment(const std::string& text)
{
    // Produces the same bytes the import stores, so tests can put comments straight into the
    // catalog.
    return TalStoredBlob::CompressDescription(text);
}
