#pragma once

#include "storage/TalSQLiteDatabase.h"
#include "tests/support/TempDir.h"

#include <memory>
#include <string>

// A fresh master.db3 in a temporary folder, open on a settings connection,
// and bitmap files made by ImageMagick's convert.
class OptionsFixture
{
  public:
    OptionsFixture();

    TalSQLiteDatabase* Master() { return _m_Database.get(); }
    const std::string& MasterFile() const { return _m_File; }
    // A bitmap file of the size in the temporary folder; format as convert
    // spells it (BMP2: core header, BMP3: info header, BMP: version 5 header).
    std::string Bitmap(const std::string& name, int width, int height,
                       const std::string& format = "BMP3");
    // Icons from 8 up removed (and their extensions back on icon 7), then
    // icons added until the highest number is last.
    void KeepIconsUpTo(int last);
    std::string Setting(const std::string& key) const;

    TempDir dir;

  private:
    std::string _m_File;
    std::unique_ptr<TalSQLiteDatabase> _m_Database;
};
