#pragma once

#include "platform/TalDirectoryEntry.h"

#include <dirent.h>
#include <string>

// Lists one folder in the order the file system returns its entries. The
// first entry is "." describing the folder itself (its times and attributes,
// hidden by the folder's own name); ".." is never yielded. Entries are taken
// as they are, without following symbolic links, so a link to a folder comes
// out as a link (system attribute, its own size) and no walk can enter it.
//
// A folder that cannot be read (no permission, vanished) yields "." when the
// folder itself can still be examined, then nothing: it reads as empty.
class TalDirectoryLister
{
  public:
    TalDirectoryLister() = default;
    ~TalDirectoryLister();
    TalDirectoryLister(const TalDirectoryLister&) = delete;
    TalDirectoryLister& operator=(const TalDirectoryLister&) = delete;

    enum class Detail
    {
        Full,    // every field of every entry
        KindOnly // only Name and the folder bit: no examination of entries the
                 // file system already typed, for a fast count of a tree
    };

    // Starts a listing of folderPath; an earlier listing is closed first.
    // True when the folder's entries can be read; otherwise LastError() holds
    // the system's error number.
    bool Open(const std::string& folderPath, Detail detail = Detail::Full);
    int LastError() const { return _m_LastError; }
    // Fills entry with the next one; false when the listing is done.
    bool Next(TalDirectoryEntry& entry);
    void Close();

  private:
    bool ReadEntry(int folderHandle, const char* name, const char* shownName,
                   TalDirectoryEntry& entry) const;

    DIR* _m_Folder = nullptr;
    std::string _m_FolderPath;
    bool _m_DotPending = false;
    Detail _m_Detail = Detail::Full;
    int _m_LastError = 0;
};
