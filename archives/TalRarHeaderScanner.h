#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Walks the block headers of a RAR 4 or RAR 5 archive without touching any
// data, for what the listing needs and libarchive does not tell: the host
// system and raw attributes of every file header, and the archive comment.
// Damaged or encrypted headers end the walk; what was found before stays.
class TalRarHeaderScanner
{
  public:
    struct FileHeader
    {
        // Where the header starts in the file.
        std::int64_t Offset = 0;
        // "/"-separated; empty when the header keeps it in a form that the
        // listing library may spell differently (RAR 4 names in a code page
        // or in RAR's own Unicode encoding).
        std::string Name;
        // In the listing library's numbering: 0 MS-DOS, 1 OS/2, 2 Windows,
        // 3 Unix, 4 Mac OS, 5 BeOS.
        std::uint8_t HostSystem = 0;
        std::uint32_t Attributes = 0;
        bool IsDirectory = false;
        std::uint64_t UnpackedSize = 0;
        // RAR 4 keeps the local DOS date and time itself; 0 for RAR 5.
        std::uint32_t DosTime = 0;
        bool ContinuesInNextVolume = false;
        // The tail of a file begun in the previous volume.
        bool ContinuedFromPreviousVolume = false;
    };

    // The archive comment as the archive keeps it.
    struct Comment
    {
        bool Present = false;
        // Stored uncompressed: Text holds it. Otherwise Packed holds the
        // compressed bytes and the fields a decoder needs.
        bool Stored = false;
        std::string Text;
        std::string Packed;
        std::uint64_t UnpackedSize = 0;
        std::uint8_t UnpackVersion = 0;
        std::uint8_t Method = 0;
        std::uint32_t Crc = 0;
    };

    // False when the file holds no RAR signature where an archive or a
    // self-extracting archive would have it.
    bool Scan(const char* fileName);

    bool IsRar5() const { return _m_Rar5; }
    bool HeadersEncrypted() const { return _m_HeadersEncrypted; }
    const std::vector<FileHeader>& GetFileHeaders() const { return _m_Files; }
    const Comment& GetComment() const { return _m_Comment; }

    // How far into a self-extracting archive the signature is looked for.
    static constexpr std::int64_t MaxSfxSize = 1024 * 1024;
    // Comments longer than this are not read (the listing's buffer is 64 KiB).
    static constexpr std::uint64_t MaxCommentSize = 1024 * 1024;

  private:
    class Input;

    void ScanRar4(Input& input, std::int64_t start);
    void ScanRar5(Input& input, std::int64_t start);

    bool _m_Rar5 = false;
    bool _m_HeadersEncrypted = false;
    std::vector<FileHeader> _m_Files;
    Comment _m_Comment;
};
