/*
 * Turns the add-volume options into the comma-texts kept under the Configuration keys
 * "ImportOptions" and "ImportOptionsExtra", and back again. The first text holds the eighteen
 * original options. The second holds the later ones and falls back to each option's initial value
 * for whatever it lacks. Numeric options stay texts throughout: ParseNumber is the one parser,
 * ApplyNumber clamps what is read back and ValidateNumberText clamps what is typed.
 */
#include "import/TalImportOptions.h"

#include "core/TalCatalogText.h"
#include "core/TalCommaText.h"
#include "core/TalSettings.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteDatabase.h"
#include "storage/TalSQLiteQuery.h"
#include "storage/TalTransaction.h"

#include <vector>

namespace
{
std::string Flag(bool value)
{
    return value ? "1" : "0";
}

// Leaves field unchanged when item is no decimal integer; otherwise clamps it to the limits and
// writes it back in plain decimal. For ImageThumbnailSizeLimits {1, 480, 128}, "900" becomes "480"
// and " 07" becomes "7".
void ApplyNumber(const std::string& item, const TalImportOptions::Limits& limits,
                 std::string& field)
{
    std::int32_t value = 0;
    if (!TalImportOptions::ParseNumber(item, value))
        return;
    if (value < limits.Minimum)
        value = limits.Minimum;
    if (value > limits.Maximum)
        value = limits.Maximum;
    field = std::to_string(value);
}
} // namespace

std::string TalImportOptions::ToCommaText() const
{
    // The number texts are only trimmed on the way out, not range-checked; ApplyCommaText brings
    // them into range when they are read back.
    return TalCommaText::Join({
        "ImageDescription=" + Flag(ImageDescription),
        "ImageThumbnail=" + Flag(ImageThumbnail),
        "ImageThumbnailSize=" + TalCatalogText::Trim(ImageThumbnailSize),
        "MediaDescription=" + Flag(MediaDescription),
        "MediaThumbnail=" + Flag(MediaThumbnail),
        "MediaThumbnailCount=" + TalCatalogText::Trim(MediaThumbnailCount),
        "MediaThumbnailSize=" + TalCatalogText::Trim(MediaThumbnailSize),
        "TextDescription=" + Flag(TextDescription),
        "TextLines=" + TalCatalogText::Trim(TextLines),
        "PdfDescription=" + Flag(PdfDescription),
        "AppVersion=" + Flag(AppVersion),
        "HtmlDescription=" + Flag(HtmlDescription),
        "HtmlLines=" + TalCatalogText::Trim(HtmlLines),
        "ArchiveComment=" + Flag(ArchiveComment),
        "ZipArchive=" + Flag(ZipArchive),
        "RarArchive=" + Flag(RarArchive),
        "IsoArchive=" + Flag(IsoArchive),
        "TarArchive=" + Flag(TarArchive),
    });
}

void TalImportOptions::ApplyCommaText(const std::string& text)
{
    const std::vector<std::string> items = TalCommaText::Split(text);
    // Each boolean is assigned on every call, so one whose item is not exactly "1" ends up
    // unchecked rather than keeping its present state; only the numbers can keep theirs.
    const auto item = [&items](const char* name) { return TalCommaText::Value(items, name); };
    ImageDescription = item("ImageDescription") == "1";
    ImageThumbnail = item("ImageThumbnail") == "1";
    ApplyNumber(item("ImageThumbnailSize"), ImageThumbnailSizeLimits, ImageThumbnailSize);
    MediaDescription = item("MediaDescription") == "1";
    MediaThumbnail = item("MediaThumbnail") == "1";
    ApplyNumber(item("MediaThumbnailCount"), MediaThumbnailCountLimits, MediaThumbnailCount);
    ApplyNumber(item("MediaThumbnailSize"), MediaThumbnailSizeLimits, MediaThumbnailSize);
    TextDescription = item("TextDescription") == "1";
    ApplyNumber(item("TextLines"), TextLinesLimits, TextLines);
    PdfDescription = item("PdfDescription") == "1";
    AppVersion = item("AppVersion") == "1";
    HtmlDescription = item("HtmlDescription") == "1";
    ApplyNumber(item("HtmlLines"), HtmlLinesLimits, HtmlLines);
    ArchiveComment = item("ArchiveComment") == "1";
    ZipArchive = item("ZipArchive") == "1";
    RarArchive = item("RarArchive") == "1";
    IsoArchive = item("IsoArchive") == "1";
    TarArchive = item("TarArchive") == "1";
}

std::string TalImportOptions::ExtraToCommaText() const
{
    std::vector<std::string> items = {"OtherArchive=" + Flag(OtherArchive),
                                      "Checksums=" + Flag(Checksums)};
    // Written only when checked: a missing item reads as unchecked, and the
    // text stays what earlier versions wrote and read.
    if (CrossFileSystems)
        items.push_back("CrossFileSystems=1");
    return TalCommaText::Join(items);
}

void TalImportOptions::ApplyExtraCommaText(const std::optional<std::string>& text)
{
    // Options added after a master.db3 was written keep their initial value
    // until the user says otherwise.
    const std::vector<std::string> items = TalCommaText::Split(text.value_or(""));
    // An option counts as present only if some entry starts with "name=", the '=' keeping one key
    // from matching a longer one. An empty or absent text matches nothing and gives every option
    // its initial value. "Checksums=1" yields OtherArchive checked, Checksums checked and
    // CrossFileSystems unchecked.
    const auto checked = [&items](const char* name, bool initial)
    {
        for (const std::string& item : items)
            if (item.rfind(std::string(name) + "=", 0) == 0)
                return TalCommaText::Value(items, name) == "1";
        return initial;
    };
    OtherArchive = checked("OtherArchive", true);
    Checksums = checked("Checksums", false);
    CrossFileSystems = checked("CrossFileSystems", false);
}

// Accepts only spaces, then at most one sign, then one or more digits with nothing after: " 42"
// and "-7" parse, while "", "+", "4 2", "42 " and "0x1F" do not.
bool TalImportOptions::ParseNumber(const std::string& text, std::int32_t& value)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i == text.size())
        return false;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return false;
        magnitude = magnitude * 10 + (text[i] - '0');
        // Stopping once the magnitude passes 2147483648 keeps a long run of digits from
        // overflowing the 64-bit accumulator. The bound is one above the int32 maximum so that
        // "-2147483648" still reaches the sign check.
        if (magnitude > std::int64_t{2147483648})
            return false;
    }
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    // Only the positive side can still be out of range here: "2147483648" fails, while its
    // negative becomes INT32_MIN.
    if (signedValue > std::int64_t{2147483647})
        return false;
    value = static_cast<std::int32_t>(signedValue);
    return true;
}

std::int32_t TalImportOptions::NumberOf(const std::string& text, std::int32_t fallback)
{
    std::int32_t value = 0;
    return ParseNumber(text, value) ? value : fallback;
}

std::string TalImportOptions::ValidateNumberText(const std::string& text, const Limits& limits)
{
    // A text that is no number reads as Minimum - 1 and always takes this first branch, so the
    // second fallback is never the one used. With TextLinesLimits {1, 64}, "abc" and "0" give "1",
    // "100" gives "64", and " 12" comes back unchanged, blank included.
    if (NumberOf(text, limits.Minimum - 1) < limits.Minimum)
        return std::to_string(limits.Minimum);
    if (NumberOf(text, limits.Maximum + 1) > limits.Maximum)
        return std::to_string(limits.Maximum);
    return text;
}

bool TalImportOptions::Load(TalSQLiteDatabase* master)
{
    // Returns false before reading anything else when saving is off, leaving every field at its
    // present value.
    TalSettings settings(master);
    if (!settings.ReadBoolean("SaveImportOptions"))
        return false;
    ApplyCommaText(settings.ReadString("ImportOptions"));
    ApplyExtraCommaText(settings.FindString("ImportOptionsExtra"));
    return true;
}

void TalImportOptions::Store(TalSQLiteDatabase* master) const
{
    if (!TalSettings(master).ReadBoolean("SaveImportOptions"))
        return;
    const std::string text = ToCommaText();
    TalTransaction::InTransaction(master,
                                  [&]
                                  {
                                      {
                                          // The value is bound as a parameter while the key is
                                          // fixed in the SQL; an update that matches no row
                                          // changes nothing.
                                          TalSQLiteQuery query(master);
                                          query.AddSQL("update Configuration");
                                          query.AddSQL("set Value = :ImportOptions");
                                          query.AddSQL("where Key = 'ImportOptions'");
                                          query.Prepare();
                                          query.SetParamAsString("ImportOptions", text);
                                          query.ExecSQL();
                                          query.Close();
                                      }
                                      {
                                          // A master.db3 without the row (an earlier one not yet
                                          // upgraded) keeps none.
                                          TalSQLiteQuery query(master);
                                          query.AddSQL("update Configuration");
                                          query.AddSQL("set Value = :ImportOptionsExtra");
                                          query.AddSQL("where Key = 'ImportOptionsExtra'");
                                          query.Prepare();
                                          query.SetParamAsString("ImportOptionsExtra",
                                                                 ExtraToCommaText());
                                          query.ExecSQL();
                                          query.Close();
                                      }
                                  });
}
