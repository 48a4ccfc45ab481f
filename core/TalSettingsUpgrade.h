#pragma once

class TalSQLiteDatabase;

// Brings a master.db3 made by an earlier build to the lists and keys this
// build adds, once: the list of the archive kinds of TalUnArchive
// ("KnownOtherArchiveExt"), the newer compressions in "KnownTarExt", and the
// options of ours ("ImportOptionsExtra"). Nothing the user put in a list is
// removed. The new list's row marks the upgrade as done, so that what the
// user later takes out of the lists stays out.
class TalSettingsUpgrade
{
  public:
    static constexpr const char* OtherArchiveListKey = "KnownOtherArchiveExt";
    static constexpr const char* OtherArchiveExtensions =
        "7z,cb7,cpio,ar,a,deb,udeb,ddeb,rpm,cab,lha,lzh,xar";
    // Added to the end of "KnownTarExt", each unless it is there already.
    static constexpr const char* NewTarExtensions = "txz,xz,tlz,lzma,lz,tzst,zst,tlz4,lz4";
    static constexpr const char* ImportOptionsExtraKey = "ImportOptionsExtra";
    static constexpr const char* ImportOptionsExtraDefault = "OtherArchive=1";

    // True when it changed the database, in one transaction; raises
    // TalException, and a failure leaves the database as it was.
    static bool Apply(TalSQLiteDatabase* master);
};
