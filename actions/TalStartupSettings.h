#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TalSQLiteDatabase;

// The settings read once at start-up, in the order the main window applies
// them: version check, file-type icons, then the display settings.
class TalStartupSettings
{
  public:
    static constexpr std::int32_t RequiredVersion = 108;

    struct IconBitmaps
    {
        std::string image; // a complete bitmap file
        std::string mask;  // a complete bitmap file: white is transparent
    };

    // False after the message was shown through ShowError: the version
    // message for a missing or wrong "Version", or the database error.
    // programPath (ending with "/") expands a relative default catalog folder.
    bool Load(TalSQLiteDatabase* masterDatabase, const std::string& programPath);

    // The six-line message, lines ended by CR LF except the last.
    static std::string VersionMessage(const std::string& firstLine);

    std::vector<IconBitmaps> Icons; // MimeIcons rows in Id order
    std::int32_t ViewStyle = 0;
    std::string NewCatalogDefaultPath;
    std::string DateTimeFormat;
    bool ShowItemsHint = false;
    std::int32_t SizeFormat = 0;
    bool EnableMenuTranslucency = false;
    bool EnableHintTranslucency = false;
};
