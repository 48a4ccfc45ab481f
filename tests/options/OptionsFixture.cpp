/*
 * Sets up a copy of the master database in a temporary folder and opens it on one connection for
 * the code under test. The helpers change and read the same file through RunSQL and ReadRow.
 * Bitmap shells out to ImageMagick's convert.
 */
#include "tests/options/OptionsFixture.h"

#include "tests/support/MasterDatabase.h"
#include "tests/support/SQLiteFile.h"

#include <cstdlib>
#include <stdexcept>

// dir is declared before _m_File, so it already exists when the copy is made into it.
OptionsFixture::OptionsFixture() : _m_File(CopyMasterDatabase(dir))
{
    _m_Database = std::make_unique<TalSQLiteDatabase>(TalSQLiteDatabase::SingleThread, 1000);
    _m_Database->Open(_m_File.c_str());
}

std::string OptionsFixture::Bitmap(const std::string& name, int width, int height,
                                   const std::string& format)
{
    const std::string file = dir.File(name);
    const std::string command = "convert -size " + std::to_string(width) + "x" +
                                std::to_string(height) + " xc:orange " + format + ":'" + file + "'";
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("convert failed: " + command);
    return file;
}

void OptionsFixture::KeepIconsUpTo(int last)
{
    RunSQL(_m_File, "update MimeTypes set IconId = 7 where IconId >= 8;"
                    "delete from MimeIcons where Id >= 8;");
    for (int id = 8; id <= last; ++id)
        RunSQL(_m_File, "insert into MimeIcons (Id, Icon, Mask) select " + std::to_string(id) +
                            ", Icon, Mask from MimeIcons where Id = 7;");
}

std::string OptionsFixture::Setting(const std::string& key) const
{
    return ReadRow(_m_File, "select Value from Configuration where Key = '" + key + "'");
}
