#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TalSQLiteDatabase;
class TalSQLiteQuery;

// What the options window edits in master.db3, without the window: the
// general settings of Configuration, the file-type icons of MimeIcons and the
// extensions of MimeTypes. Every write runs in a transaction of its own and
// marks the settings changed before it is tried, so a failed write counts as
// a change too. Failures, refusals and questions go through TalMessageSink;
// a false or empty result means the action stopped after its message (or
// after the user said No). Extensions and media types are bound as values.
class TalOptions
{
  public:
    // The General tab as stored.
    struct General
    {
        std::string NewCatalogDefaultPath;
        std::string DateFormat;
        std::string DateSeparator;
        bool ShowItemsHint = false;
        bool EnableMenuTranslucency = false;
        bool EnableHintTranslucency = false;
        std::int32_t SizeFormat = 0;
        bool SaveImportOptions = false;
        bool SaveExportOptions = false;
    };

    struct MimeType
    {
        std::string Ext;
        std::string MediaType;
    };

    // A complete bitmap file each, as stored.
    struct IconBitmaps
    {
        std::string Icon;
        std::string Mask;
    };

    // Asks for a bitmap file after the prompt has been shown: its path, none
    // when the user cancels.
    using BitmapChooser = std::function<std::optional<std::string>()>;

    // Icons 0 to 7 have fixed meanings; 7 is the icon of files of no known type.
    static constexpr std::int32_t GenericIconId = 7;
    static constexpr int IconSize = 16;

    explicit TalOptions(TalSQLiteDatabase* masterDatabase);

    bool GetChanged() const { return _m_Changed; }
    void ClearChanged() { _m_Changed = false; }

    // The icon numbers from 8 up, ascending.
    std::optional<std::vector<std::int32_t>> LoadIconList();
    // Every extension with its media type, by extension.
    std::optional<std::vector<MimeType>> LoadMimeTypeList();
    std::optional<General> ReadGeneral();

    // The folder for new catalogs, trimmed and ending with "/". A blank text
    // writes nothing and is no change; false then too.
    bool ApplyNewCatalogDefaultPath(const std::string& typed);
    // The date format and its separator, both in one transaction.
    bool ApplyDateFormat(const std::string& format, const std::string& separator);
    // A check box of the General tab (key: its setting).
    bool WriteBoolean(const char* key, bool value);
    bool WriteSizeFormat(std::int32_t index);

    std::optional<IconBitmaps> ReadIcon(std::int32_t id);
    // The extensions that use the icon, by extension.
    std::optional<std::vector<std::string>> ExtensionsOfIcon(std::int32_t id);
    // Prompts for the icon, then the mask (each a 16 x 16 bitmap), and adds
    // them as the icon after the last one; the new number.
    std::optional<std::int32_t> AddIcon(const BitmapChooser& choose);
    // The same prompts; replaces the pictures of the icon numbered selected.
    bool ReplaceIcon(const std::string& selected, const BitmapChooser& choose);
    // Asks first; only the last icon, and only when no extension uses it.
    bool DeleteIcon(const std::string& selected);

    // Whether an extension may be given the icon numbered selected (not 7 or less).
    bool CanAddExtensionTo(const std::string& selected);
    // The extensions that use the generic icon, by extension.
    std::optional<std::vector<std::string>> AvailableExtensions();
    bool SetExtensionIcon(const std::string& ext, std::int32_t iconId);
    // Asks first; the extension goes back to the generic icon.
    bool RemoveExtensionFromIcon(const std::string& ext);

    // ext as the "Mime Type" window left it (case kept); refused when the
    // extension exists in any letter case.
    bool AddMimeType(const std::string& ext, const std::string& mediaType);
    bool ModifyMimeType(const std::string& ext, const std::string& mediaType);
    // Asks first.
    bool DeleteMimeType(const std::string& ext);

    // How the lists show their entries. The windows keep the values behind
    // each entry rather than cutting them out of its text again, which an
    // extension holding " [" would defeat.
    static std::string MimeTypeEntry(const MimeType& type);    // "*.mp3 [audio/mpeg]"
    static std::string ExtensionEntry(const std::string& ext); // "*.mp3"
    // The extension typed into the "Mime Type" window: trimmed, and only the
    // text after its last "." when it has one (".JPG " gives "JPG").
    static std::string TypedExtension(const std::string& text);
    // An icon number as the list shows it; 0 when the text is no number.
    static std::int32_t IconNumber(const std::string& text);

    // After the window closed with changes: compacts master.db3 and tells
    // the user that the changes apply from the next start.
    static void CompactAndAskRestart(TalSQLiteDatabase* masterDatabase);

  private:
    using Binder = std::function<void(TalSQLiteQuery&)>;
    // One statement in its own transaction; sets Changed first.
    bool Write(const std::vector<std::string>& lines, const Binder& bind);
    // The 16 x 16 bitmap the user picks after the prompt, as read.
    std::optional<std::string> PickBitmap(const char* title, const char* prompt,
                                          const BitmapChooser& choose);
    std::optional<IconBitmaps> PickIconBitmaps(const BitmapChooser& choose);
    std::optional<std::int32_t> MaxIconId();

    TalSQLiteDatabase* _m_Database;
    bool _m_Changed = false;
};
