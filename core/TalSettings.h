#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TalSQLiteDatabase;

// The Configuration table of master.db3: one row per key, read with
// "select * from Configuration" / "where Key = '<key>'" and written with an
// update bound to a parameter named like the key. Keys are the fixed names of
// the application; a key holding a quote is refused rather than spliced into
// the statement.
class TalSettings
{
  public:
    explicit TalSettings(TalSQLiteDatabase* masterDatabase);

    // Reads raise TalException on a database failure. A key without a row reads
    // as 0, false or the empty text; Find... tells the missing row apart.
    std::optional<std::int32_t> FindInteger(const char* key);
    std::int32_t ReadInteger(const char* key);
    bool ReadBoolean(const char* key);
    std::string ReadString(const char* key);
    // The text of a key, or nothing when it has no row; a NULL value reads as empty.
    std::optional<std::string> FindString(const char* key);

    // Each write runs in its own transaction. On failure the transaction is
    // forced to stop, the message goes to ShowError and the result is false;
    // the stored value is then unchanged. A key without a row changes nothing
    // and is no failure (every write is an update).
    bool WriteInteger(const char* key, std::int32_t value);
    bool WriteBoolean(const char* key, bool value);
    bool WriteString(const char* key, const std::string& value);
    // Several text settings in one transaction: all of them are stored or none.
    bool WriteStrings(const std::vector<std::pair<const char*, std::string>>& values);
    // Settings of our own, in one transaction like WriteStrings, except that a
    // key without a row gets one: a settings database of any age takes them.
    bool WriteOwnStrings(const std::vector<std::pair<const char*, std::string>>& values);

  private:
    enum class Kind
    {
        Integer,
        Boolean,
        Text
    };
    struct Value
    {
        const char* key;
        Kind kind;
        std::int32_t number;
        std::string text;
    };
    bool Write(const std::vector<Value>& values, bool addMissingRows = false);

    TalSQLiteDatabase* _m_Database;
};
