#pragma once

#include <cstdint>
#include <optional>
#include <string>

class TalSQLiteDatabase;

// What the add-volume window lets the user choose about descriptions, as a
// plain value: the window copies its controls in and out, the import and the
// description pipeline read it. The numbers are kept as the texts of their
// edits, as they are stored; NumberOf reads them.
struct TalImportOptions
{
    // Range and initial value of a numeric option.
    struct Limits
    {
        std::int32_t Minimum;
        std::int32_t Maximum;
        std::int32_t Initial;
    };
    static constexpr Limits TextLinesLimits{1, 64, 10};
    static constexpr Limits HtmlLinesLimits{1, 64, 15};
    static constexpr Limits MediaThumbnailCountLimits{1, 16, 5};
    static constexpr Limits MediaThumbnailSizeLimits{1, 480, 128};
    static constexpr Limits ImageThumbnailSizeLimits{1, 480, 128};

    bool ImageDescription = true;
    bool ImageThumbnail = true;
    std::string ImageThumbnailSize = "128";
    bool MediaDescription = true;
    bool MediaThumbnail = true;
    std::string MediaThumbnailCount = "5";
    std::string MediaThumbnailSize = "128";
    bool TextDescription = true;
    std::string TextLines = "10";
    bool PdfDescription = true;
    bool AppVersion = true;
    bool HtmlDescription = true;
    std::string HtmlLines = "15";
    bool ArchiveComment = true;
    bool ZipArchive = true;
    bool RarArchive = true;
    bool IsoArchive = true;
    bool TarArchive = true;
    // Ours, stored apart in "ImportOptionsExtra": the archive kinds of TalUnArchive.
    bool OtherArchive = true;
    // Ours too: the content checksum of every file (TalVolumeChecksums), off
    // unless chosen, since it reads every byte of the drive.
    bool Checksums = false;
    // Ours too: other file systems mounted below the chosen folder are
    // entered (the kernel's pseudo file systems never are); off, each mount
    // point is recorded as an empty folder, as du -x counts.
    bool CrossFileSystems = false;

    // The eighteen name=value items in their fixed order, as comma-text.
    std::string ToCommaText() const;
    // Takes every item from a stored comma-text: a box is checked only by a
    // value of exactly "1"; a number that is not a decimal integer keeps the
    // present one, one outside its range is brought into it.
    void ApplyCommaText(const std::string& text);
    // The options of ours as comma-text ("OtherArchive=1,Checksums=0", with
    // ",CrossFileSystems=1" when that is checked), and their reading: a
    // missing key or item reads as its initial value (checked, but Checksums
    // and CrossFileSystems unchecked), a stored item is checked by "1".
    std::string ExtraToCommaText() const;
    void ApplyExtraCommaText(const std::optional<std::string>& text);

    // A decimal integer (leading blanks and a sign allowed), or false.
    static bool ParseNumber(const std::string& text, std::int32_t& value);
    // The number an edit's text stands for, or fallback when it is no number.
    static std::int32_t NumberOf(const std::string& text, std::int32_t fallback);
    // The check made on leaving a numeric edit: no number or below the range
    // gives the minimum, above it the maximum; a text in range is kept as typed.
    static std::string ValidateNumberText(const std::string& text, const Limits& limits);

    // The stored options: Load applies "ImportOptions" and "ImportOptionsExtra"
    // when "SaveImportOptions" is set and returns whether it was; Store writes
    // both in one transaction of its own when "SaveImportOptions" is set (a
    // failure rolls it back). Both raise TalException.
    bool Load(TalSQLiteDatabase* master);
    void Store(TalSQLiteDatabase* master) const;

    bool operator==(const TalImportOptions&) const = default;
};
