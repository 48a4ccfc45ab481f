#pragma once

#include "export/TalExport.h"
#include "export/TalExportObserver.h"
#include "storage/TalSQLiteDatabase.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SampleCatalog.h"
#include "tests/support/TempDir.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Asks to stop once ProcessMessages has run a given number of times.
class StopAfter : public TalExportObserver
{
  public:
    explicit StopAfter(int folders) : _m_Left(folders) {}
    bool StopRequested() override { return _m_Left <= 0; }
    void ProcessMessages() override { --_m_Left; }

  private:
    int _m_Left;
};

// The sample catalog "Disks" (see SampleCatalog.h), a fresh master.db3 and a
// connection on each, and an export run into the test's folder.
class ExportFixture
{
  public:
    ExportFixture();

    // Runs an export of the sample's volume "Disk" (or of folderId in it) into
    // fileName in the test's folder; returns the outcome.
    TalExport::Outcome Export(const TalExportOptions& options, std::int32_t folderId = 0,
                              const std::string& fileName = "out",
                              TalExportObserver* observer = nullptr);
    // The same for any volume of the catalog.
    TalExport::Outcome ExportVolume(const TalExportOptions& options, std::int32_t volumeId,
                                    std::int32_t folderId, const std::string& fileName,
                                    TalExportObserver* observer = nullptr);
    std::string Output(const std::string& fileName = "out") const;

    // The display format of dates the tests use: yyyy.mm.dd hh:nn:ss.
    static const std::string DateFormat;

    TempDir Dir;
    SampleCatalog Sample;
    TalSQLiteDatabase Catalog;
    TalSQLiteDatabase Master;
    MessageRecorder Messages;
};

std::string ReadFileBytes(const std::string& file);
// The comment blob the import stores for a description.
std::string StoredComment(const std::string& text);
