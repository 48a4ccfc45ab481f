/*
 * Lists a RAR archive by opening it in list mode, reading its comment into a fixed buffer, and
 * then looping over the headers while skipping each file's data. Open resets through Close first,
 * so the reader holds at most one archive at a time. The open data holds pointers to _m_FileName
 * and _m_CommentBuffer, and both stay unchanged until Close. Close releases the layer's handle
 * last and throws only after everything has been reset.
 */
#include "archives/TalUnRar.h"

#include "storage/TalException.h"

TalUnRar::TalUnRar(const char* /*libraryPath*/) {}

TalUnRar::~TalUnRar()
{
    try
    {
        Close();
    }
    catch (const TalException&)
    {
        // Nobody is left to tell; the reader is reset all the same.
    }
}

int TalUnRar::Callback(unsigned message, void* /*userData*/, std::intptr_t, std::intptr_t)
{
    // Never ask for or move to another volume; supply no password.
    return message == TalRarArchive::ChangeVolume ? -1 : 0;
}

std::int32_t TalUnRar::GetAttributeCode(std::uint32_t attributes, std::int32_t hostSystem)
{
    if (hostSystem != 0 && hostSystem != 1 && hostSystem != 2 && hostSystem != 4)
        return 10000;
    // Example: attributes 0x07 from host system 2 give 10000 + 100 + 10 + 1 = 10111.
    return 10000 + ((attributes & 0x20) ? 1000 : 0) + ((attributes & 0x04) ? 100 : 0) +
           ((attributes & 0x02) ? 10 : 0) + ((attributes & 0x01) ? 1 : 0);
}

const std::string& TalUnRar::GetComment() const
{
    if (!_m_Archive)
        throw TalException("[TalUnRar::GetComment] No valid archive found");
    return _m_Comment;
}

bool TalUnRar::Open(const char* fileName)
{
    if (fileName == nullptr)
        throw TalException("[TalUnRar::Open] FileName is null");
    Close();
    _m_FileName = fileName;

    _m_CommentBuffer.assign(CommentBufferSize, '\0');
    _m_OpenData = TalRarArchive::OpenData();
    _m_OpenData.ArcName = _m_FileName.c_str();
    _m_OpenData.OpenMode = TalRarArchive::OpenForList;
    _m_OpenData.CmtBuf = _m_CommentBuffer.data();
    _m_OpenData.CmtBufSize = CommentBufferSize;
    _m_Archive = TalRarArchive::Open(_m_OpenData);

    // State 1 copies the comment and state 0 goes on without one; any other state makes Open
    // return false, even when the archive itself opened.
    if (_m_OpenData.CmtState == 1)
        _m_Comment.assign(_m_CommentBuffer.data()); // up to the first zero byte
    else if (_m_OpenData.CmtState != 0)
        return false;
    if (!_m_Archive)
        return false;

    _m_Archive->SetCallback(&TalUnRar::Callback, this);
    while (_m_Archive->ReadHeader(_m_HeaderData) == TalRarArchive::Success)
    {
        // Skipping the data moves the layer on to the next header; a result from BadData to
        // WriteError leaves the entry out of the list.
        const int skipped = _m_Archive->ProcessFile(TalRarArchive::Skip);
        if (skipped >= TalRarArchive::BadData && skipped <= TalRarArchive::WriteError)
            continue;
        // The header's own folder flag decides: the attributes of an archive
        // made on Unix hold a file mode, whose bit 0x10 means nothing here.
        const bool isFolder = (_m_HeaderData.Flags & TalRarArchive::Directory) != 0;
        TalArchiveEntry& entry = _m_Entries.Add(_m_HeaderData.FileName, isFolder);
        entry.Attributes = isFolder ? (_m_HeaderData.FileAttr | TalArchiveEntry::FolderAttribute)
                                    : (_m_HeaderData.FileAttr & ~TalArchiveEntry::FolderAttribute);
        // Example: UnpSizeHigh 1 and UnpSize 16 give 4294967312 bytes.
        entry.Size = (std::uint64_t{_m_HeaderData.UnpSizeHigh} << 32) | _m_HeaderData.UnpSize;
        entry.DateTime = _m_HeaderData.FileTime;
        // HostOS is the value that GetAttributeCode takes as its host system.
        entry.AttributeKind = static_cast<std::int32_t>(_m_HeaderData.HostOS);
    }
    _m_Entries.Finish();
    return true;
}

void TalUnRar::Close()
{
    _m_FileName.clear();
    _m_Comment.clear();
    _m_CommentBuffer.clear();
    _m_CommentBuffer.shrink_to_fit();
    _m_OpenData = TalRarArchive::OpenData();
    _m_HeaderData = TalRarArchive::HeaderData();
    _m_Entries.Clear();
    if (_m_Archive)
    {
        // The result is taken before the reset, so the error can still be reported after the
        // handle is gone.
        const int result = _m_Archive->Close();
        _m_Archive.reset();
        if (result == TalRarArchive::CloseError)
            throw TalException("[TalUnRar::Close] Could't close archive");
    }
}
