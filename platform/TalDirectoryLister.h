#pragma once

#include "platform/TalDirectoryEntry.h"

#include <cstddef>
#include <dirent.h>
#include <string>
#include <vector>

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
                 // file system already typed, but for folders (a walk needs
                 // their device to know a mount point), for a fast count of a tree
    };

    // Starts a listing of folderPath, symbolic links in it followed; an
    // earlier listing is closed first. True when the folder's entries can be
    // read; otherwise LastError() holds the system's error number.
    bool Open(const std::string& folderPath, Detail detail = Detail::Full);
    // The same for the folder name inside the open folder parentHandle, a
    // link there not followed: a walk from handle to handle meets no limit of
    // path length.
    bool OpenAt(int parentHandle, const std::string& name, Detail detail = Detail::Full);
    // Yields only the folder's own entry: name inside parentHandle is
    // examined, not opened (a mount point a walk does not enter).
    void ExamineAt(int parentHandle, const std::string& name);
    int LastError() const { return _m_LastError; }
    // Fills entry with the next one; false when the listing is done.
    bool Next(TalDirectoryEntry& entry);
    // The folder's own entry as examined when the listing started (when
    // Next gives "." first).
    const TalDirectoryEntry& Own() const { return _m_Own; }
    // The open folder's handle, to open what it holds; -1 when there is none.
    int Handle() const { return _m_Folder != nullptr ? dirfd(_m_Folder) : -1; }
    // Reads the entries not yet yielded into memory and closes the folder, so
    // that a deep walk holds no handle for it; Next goes on from memory.
    void Carry();
    void Close();

  private:
    bool Start(int parentHandle, const std::string& name, const std::string& ownName, Detail detail,
               int openFlags);
    bool ReadEntry(int folderHandle, const char* name, const char* shownName,
                   TalDirectoryEntry& entry) const;
    bool ReadFromFolder(TalDirectoryEntry& entry);

    DIR* _m_Folder = nullptr;
    TalDirectoryEntry _m_Own; // ".", read when the listing starts
    bool _m_OwnPending = false;
    std::vector<TalDirectoryEntry> _m_Carried;
    std::size_t _m_CarriedNext = 0;
    Detail _m_Detail = Detail::Full;
    int _m_LastError = 0;
};
