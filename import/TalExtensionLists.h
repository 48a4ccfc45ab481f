#pragma once

#include <array>
#include <cstddef>
#include <string>

class TalSQLiteDatabase;

// The ten lists of extensions that decide which describer reads a file, and
// one of ours for the archive kinds of TalUnArchive. Each
// list is held as "," + stored value + ",", so a file belongs to a list when
// its match key ("," + extension in lower case + ",") occurs in the list text.
class TalExtensionLists
{
  public:
    // In the order the settings are read.
    enum Kind : std::size_t
    {
        Image,
        Media,
        App,
        Html,
        Text,
        Zip,
        Rar,
        Pdf,
        Iso,
        Tar,
        OtherArchive, // ours: "KnownOtherArchiveExt"
        KindCount
    };

    // The Configuration key of a list ("KnownImageExt", ...).
    static const char* Key(Kind kind);

    // Empty for a name with no extension or whose only dot is its first
    // character; ",," for a name that ends in a dot. Only the file's side is
    // lower-cased: a list entry in capitals never matches.
    static std::string MatchKey(const std::string& fileName);

    // The stored value of a list, as read from the settings.
    void SetStored(Kind kind, const std::string& storedValue);
    const std::string& Get(Kind kind) const { return _m_Lists[kind]; }
    bool Contains(Kind kind, const std::string& matchKey) const;

    // Reads the keys from the settings database in order (ours last); a missing row
    // or NULL value gives ",,". Raises TalException, keeping the lists read so far.
    void Load(TalSQLiteDatabase* master);

  private:
    std::array<std::string, KindCount> _m_Lists{",,", ",,", ",,", ",,", ",,", ",,",
                                                ",,", ",,", ",,", ",,", ",,"};
};
