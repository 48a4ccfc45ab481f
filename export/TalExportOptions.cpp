/*
 * Converts export options to and from the comma text kept in the settings database, and maps list
 * choices to the delimiter strings the writers use. ToCommaText writes every field as Name=value:
 * flags as 1 or 0, list choices as decimal indices and characters as hex codes. ApplyCommaText
 * reads them back and turns anything unreadable into false, 0 or the XML format. Load and Store
 * both do nothing unless SaveExportOptions is set, and Store rewrites the ExportOptions row inside
 * a transaction.
 */
#include "export/TalExportOptions.h"

#include "core/TalCommaText.h"
#include "core/TalSettings.h"
#include "core/Utf8Text.h"
#include "storage/TalSQLiteDatabase.h"
#include "storage/TalSQLiteQuery.h"
#include "storage/TalTransaction.h"

#include <cstdio>
#include <vector>

namespace
{
std::string Flag(bool value)
{
    return value ? "1" : "0";
}

const char* FormatName(TalExportOptions::Format format)
{
    switch (format)
    {
    case TalExportOptions::Format::Csv:
        return "Csv";
    case TalExportOptions::Format::Text:
        return "Text";
    case TalExportOptions::Format::Html:
        return "Html";
    default:
        return "Xml";
    }
}

// Any name other than the first three, an empty one included, reads as XML, matching FormatName's
// default.
TalExportOptions::Format FormatOf(const std::string& name)
{
    if (name == "Csv")
        return TalExportOptions::Format::Csv;
    if (name == "Text")
        return TalExportOptions::Format::Text;
    if (name == "Html")
        return TalExportOptions::Format::Html;
    return TalExportOptions::Format::Xml;
}

// A list index: a decimal number naming one of the four items, else 0.
int IndexOf(const std::string& text)
{
    // At most nine digits are accepted, so value cannot overflow an int (999999999 fits).
    if (text.empty() || text.size() > 9)
        return 0;
    int value = 0;
    for (const char c : text)
    {
        // A sign or any other character gives 0, so "-1" and "2a" both read as the first item.
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
    }
    // A number past Other also falls back to the first item.
    return value <= TalExportOptions::Other ? value : 0;
}
} // namespace

std::string TalExportOptions::CodeText(unsigned char code)
{
    // The code passes through signed char, so bytes from 0x80 up are written sign-extended: 0x41
    // gives "41", while 0xE9 becomes -23 and so "FFFFFFE9".
    const std::int32_t value = static_cast<signed char>(code);
    char text[16];
    std::snprintf(text, sizeof text, "%02X", static_cast<std::uint32_t>(value));
    return text;
}

unsigned char TalExportOptions::CodeOfText(const std::string& text)
{
    // Eight hex digits at most keep value within 32 bits. Only the low byte is kept, so "FFFFFFE9"
    // reads back as 0xE9 and CodeText's output round-trips.
    if (text.empty() || text.size() > 8)
        return 0;
    std::uint32_t value = 0;
    for (const char c : text)
    {
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return 0;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return static_cast<unsigned char>(value & 0xFF);
}

std::string TalExportOptions::ToCommaText() const
{
    // These key names must match the names ApplyCommaText reads, or the value comes back as false
    // or 0.
    return TalCommaText::Join({
        "FilePath=" + Flag(FilePath),
        "LastWriteTime=" + Flag(LastWriteTime),
        "Size=" + Flag(Size),
        "Attributes=" + Flag(Attributes),
        "Comment=" + Flag(Comment),
        "CreationTime=" + Flag(CreationTime),
        "LastAccessTime=" + Flag(LastAccessTime),
        "ExportOnlyFolders=" + Flag(ExportOnlyFolders),
        "ConvertCommentCRLF=" + Flag(ConvertCommentCRLF),
        "CommentCRLF=" + std::to_string(CommentCRLF),
        "CommentCRLFChar=" + CodeText(CommentCRLFChar),
        "HtmlImages=" + Flag(HtmlImages),
        "HtmlArchiveFilesList=" + Flag(HtmlArchiveFilesList),
        "CsvColumnDelimiter=" + std::to_string(CsvColumnDelimiter),
        "CsvColumnDelimiterChar=" + CodeText(CsvColumnDelimiterChar),
        "CsvRowDelimiter=" + std::to_string(CsvRowDelimiter),
        "CsvRowDelimiterChar=" + CodeText(CsvRowDelimiterChar),
        "CsvStringDelimiter=" + CodeText(CsvStringDelimiter),
        "XmlEscape=" + Flag(XmlEscape),
        "XmlEscapeComment=" + Flag(XmlEscapeComment),
        std::string("ExportAs=") + FormatName(ExportAs),
        "FileName=" + FileName,
    });
}

void TalExportOptions::ApplyCommaText(const std::string& text)
{
    const std::vector<std::string> items = TalCommaText::Split(text);
    // item returns the stored text for one name. flag is true only for exactly "1", and code
    // parses hex, so a damaged entry yields false or 0 rather than an error.
    const auto item = [&items](const char* name) { return TalCommaText::Value(items, name); };
    const auto flag = [&item](const char* name) { return item(name) == "1"; };
    const auto code = [&item](const char* name) { return CodeOfText(item(name)); };
    FilePath = flag("FilePath");
    LastWriteTime = flag("LastWriteTime");
    Size = flag("Size");
    Attributes = flag("Attributes");
    Comment = flag("Comment");
    CreationTime = flag("CreationTime");
    LastAccessTime = flag("LastAccessTime");
    ExportOnlyFolders = flag("ExportOnlyFolders");
    ConvertCommentCRLF = flag("ConvertCommentCRLF");
    CommentCRLF = IndexOf(item("CommentCRLF"));
    CommentCRLFChar = code("CommentCRLFChar");
    HtmlImages = flag("HtmlImages");
    HtmlArchiveFilesList = flag("HtmlArchiveFilesList");
    CsvColumnDelimiter = IndexOf(item("CsvColumnDelimiter"));
    CsvColumnDelimiterChar = code("CsvColumnDelimiterChar");
    CsvRowDelimiter = IndexOf(item("CsvRowDelimiter"));
    CsvRowDelimiterChar = code("CsvRowDelimiterChar");
    CsvStringDelimiter = code("CsvStringDelimiter");
    XmlEscape = flag("XmlEscape");
    XmlEscapeComment = flag("XmlEscapeComment");
    ExportAs = FormatOf(item("ExportAs"));
    // The file name is taken as stored, with no check here; Validate rejects an empty or blank one
    // at export time.
    FileName = item("FileName");
}

bool TalExportOptions::Load(TalSQLiteDatabase* master)
{
    TalSettings settings(master);
    // With saving off the fields keep their values, and false tells the caller nothing was read.
    if (!settings.ReadBoolean("SaveExportOptions"))
        return false;
    ApplyCommaText(settings.ReadString("ExportOptions"));
    return true;
}

void TalExportOptions::Store(TalSQLiteDatabase* master) const
{
    // The setting is read again here, so switching it off during a run prevents the write.
    if (!TalSettings(master).ReadBoolean("SaveExportOptions"))
        return;
    // The text is built before the transaction opens, so the transaction holds only the update.
    const std::string text = ToCommaText();
    TalTransaction::InTransaction(master,
                                  [&]
                                  {
                                      {
                                          // The query lives in its own block, so it is destroyed
                                          // before the transaction lambda returns.
                                          TalSQLiteQuery query(master);
                                          query.AddSQL("update Configuration");
                                          query.AddSQL("set Value = :ExportOptions");
                                          // Only an existing ExportOptions row is changed; the
                                          // update inserts nothing.
                                          query.AddSQL("where Key = 'ExportOptions'");
                                          query.Prepare();
                                          query.SetParamAsString("ExportOptions", text);
                                          query.ExecSQL();
                                          query.Close();
                                      }
                                  });
}

std::string TalExportOptions::ColumnDelimiter() const
{
    // Indices 0 to 2 name fixed delimiters. Any other index, Other included, uses the entered
    // character, encoded as UTF-8.
    switch (CsvColumnDelimiter)
    {
    case 0:
        return ",";
    case 1:
        return ";";
    case 2:
        return "\t";
    default:
        return Utf8Character(CsvColumnDelimiterChar);
    }
}

std::string TalExportOptions::RowDelimiter() const
{
    switch (CsvRowDelimiter)
    {
    case 0:
        // Index 0 is the CR LF pair, the only two-character choice.
        return "\r\n";
    case 1:
        return "\r";
    case 2:
        return "\n";
    default:
        return Utf8Character(CsvRowDelimiterChar);
    }
}

std::string TalExportOptions::StringDelimiter() const
{
    // The string delimiter has no list: it is always the entered character, which Validate
    // requires to be nonzero for CSV.
    return Utf8Character(CsvStringDelimiter);
}

std::string TalExportOptions::CommentLineBreak() const
{
    // The same scheme applies to the text that replaces a line break in comments: CR, LF, tab,
    // else the entered character.
    switch (CommentCRLF)
    {
    case 0:
        return "\r";
    case 1:
        return "\n";
    case 2:
        return "\t";
    default:
        return Utf8Character(CommentCRLFChar);
    }
}
