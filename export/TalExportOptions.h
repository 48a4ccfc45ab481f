#pragma once

#include <cstdint>
#include <string>

class TalSQLiteDatabase;

// What the export window lets the user choose, as a plain value: the window
// copies its controls in and out, the writers and quarnel-cli read it. The
// one-character edits hold a character code from 1 to 0xFF (0: empty); the
// writers put that character into the output in UTF-8.
struct TalExportOptions
{
    enum class Format
    {
        Csv,
        Text,
        Html,
        Xml
    };
    // The item index of "Other" in each delimiter list.
    static constexpr int Other = 3;

    bool FilePath = false;
    bool LastWriteTime = true;
    bool Size = true;
    bool Attributes = true;
    bool Comment = false;
    bool CreationTime = false;
    bool LastAccessTime = false;
    bool ExportOnlyFolders = false;
    bool ConvertCommentCRLF = false;
    int CommentCRLF = 0; // "CR", "LF", "TAB", "Other"
    unsigned char CommentCRLFChar = 0;
    bool HtmlImages = true;
    bool HtmlArchiveFilesList = true;
    int CsvColumnDelimiter = 0; // ",", ";", "TAB", "Other"
    unsigned char CsvColumnDelimiterChar = 0;
    int CsvRowDelimiter = 0; // "CR/LF", "CR", "LF", "Other"
    unsigned char CsvRowDelimiterChar = 0;
    unsigned char CsvStringDelimiter = '"';
    bool XmlEscape = true;
    bool XmlEscapeComment = true;
    Format ExportAs = Format::Csv;
    std::string FileName; // trimmed

    // The twenty-two key=value entries in their fixed order, as comma-text.
    std::string ToCommaText() const;
    // Takes every entry from a stored comma-text: a box is on only for exactly
    // "1", an index that is no number or outside its list reads as 0, a
    // character code as described at CharacterOfCode.
    void ApplyCommaText(const std::string& text);

    // A code as the stored text has it: the character taken as a signed byte
    // in upper-case hexadecimal, at least two digits ("2C", "00", "FFFFFFE9").
    static std::string CodeText(unsigned char code);
    // The low byte of the text read as a 32-bit hexadecimal number; 0 when it
    // is none.
    static unsigned char CodeOfText(const std::string& text);

    // Reads "ExportOptions" when "SaveExportOptions" is on and returns whether
    // it did. Store writes them in a transaction of its own when
    // "SaveExportOptions" is on. Both raise TalException (Store rolls back).
    bool Load(TalSQLiteDatabase* master);
    void Store(TalSQLiteDatabase* master) const;

    // The delimiters the CSV writer uses, and what a line break of a comment
    // becomes, resolved from the lists and edits (UTF-8 text).
    std::string ColumnDelimiter() const;
    std::string RowDelimiter() const;
    std::string StringDelimiter() const;
    std::string CommentLineBreak() const;

    bool operator==(const TalExportOptions&) const = default;
};
