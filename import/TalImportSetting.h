#pragma once

#include <string>

class TalSQLiteDatabase;

// One row of the Configuration table, read with the fixed key written into the
// statement ("select * from Configuration" / "where Key = '<key>'"). A missing
// row reads as the empty text or false. Failures raise TalException.
class TalImportSetting
{
public:
    static std::string ReadText(TalSQLiteDatabase* master, const char* key);
    static bool ReadBoolean(TalSQLiteDatabase* master, const char* key);
};
