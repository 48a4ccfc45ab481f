/*
 * Reads the master database's settings at start-up in a fixed order. First the Version setting
 * must exist and equal RequiredVersion. Then the settings upgrade is applied, and finally the
 * MimeIcons blobs and the display settings are copied into the public fields. Each failure is
 * reported through TalMessageSink::ShowError. Every failure except a failed upgrade makes Load
 * return false.
 */
#include "actions/TalStartupSettings.h"

#include "core/DateTimeValue.h"
#include "core/ProgramRelativePath.h"
#include "core/TalSettings.h"
#include "core/TalSettingsUpgrade.h"
#include "platform/TalMessageSink.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteQuery.h"

namespace
{
// Copies a blob column's raw bytes into a std::string, sized by GetFieldSize rather than by a
// terminating zero. A null blob gives an empty string.
std::string BlobOf(TalSQLiteQuery& query, const char* column)
{
    const void* data = query.GetFieldAsBlob(column);
    if (data == nullptr)
        return {};
    return std::string(static_cast<const char*>(data),
                       static_cast<std::size_t>(query.GetFieldSize(column)));
}
} // namespace

// The first line is followed by CR LF and five fixed lines naming the folders to delete the master
// file from. That makes six lines, with no line break after the last.
std::string TalStartupSettings::VersionMessage(const std::string& firstLine)
{
    return firstLine + "\r\n" + "     [Windows Vista OS Hint]\r\n" +
           "Please delete master.db3 file from\r\n" +
           "\"Root partition:\\Users\\YourUserName\\AppData\\Local\\Virtual Store\\Program "
           "Files\\Quarnel\\\" or\r\n" +
           "\"Root partition:\\Users\\YourUserName\\AppData\\Local\\Virtual Store\\Program Files "
           "(x86)\\Quarnel\\\" folder\r\n" +
           "and launch Quarnel again.";
}

bool TalStartupSettings::Load(TalSQLiteDatabase* masterDatabase, const std::string& programPath)
{
    try
    {
        TalSettings settings(masterDatabase);
        // FindInteger tells a missing setting (nullopt) apart from a wrong value, and each case
        // gets its own first line in the same message.
        const std::optional<std::int32_t> version = settings.FindInteger("Version");
        if (!version)
        {
            TalMessageSink::ShowError(VersionMessage("Unknown master database version!"));
            return false;
        }
        if (*version != RequiredVersion)
        {
            TalMessageSink::ShowError(VersionMessage("Wrong master database version!"));
            return false;
        }

        // This inner catch keeps a failed upgrade from reaching the outer one. The message is
        // shown and loading goes on with the icons and display settings.
        try
        {
            TalSettingsUpgrade::Apply(masterDatabase);
        }
        catch (const TalException& error)
        {
            // The earlier lists still serve: say why the newer ones are missing and go on.
            TalMessageSink::ShowError(error.GetMessage());
        }

        // Cleared first, so loading again replaces the icon list instead of appending to it.
        Icons.clear();
        {
            TalSQLiteQuery query(masterDatabase);
            query.AddSQL("select * from MimeIcons");
            query.AddSQL("order by Id");
            query.Open();
            while (!query.Eof())
            {
                // One entry per row in Id order, image and mask side by side; a row with a null
                // blob gives an empty bitmap string.
                Icons.push_back({BlobOf(query, "Icon"), BlobOf(query, "Mask")});
                query.Next();
            }
        }

        // Everything below still runs inside the outer try, so a TalException from any of these
        // reads is shown and makes Load return false.
        ViewStyle = settings.ReadInteger("ViewStyle");
        NewCatalogDefaultPath =
            ExpandProgramRelativePath(programPath, settings.ReadString("NewCatalogDefaultPath"));
        // DateTimeFormat is built from two separate settings, the date format and its separator.
        DateTimeFormat = BuildDateTimeFormat(settings.ReadString("DateFormat"),
                                             settings.ReadString("DateSeparator"));
        ShowItemsHint = settings.ReadBoolean("ShowItemsHint");
        SizeFormat = settings.ReadInteger("SizeFormat");
        EnableMenuTranslucency = settings.ReadBoolean("EnableMenuTranslucency");
        EnableHintTranslucency = settings.ReadBoolean("EnableHintTranslucency");
        return true;
    }
    catch (const TalException& error)
    {
        // A settings database that cannot be read ends the start-up like a wrong version.
        TalMessageSink::ShowError(error.GetMessage());
        return false;
    }
}
