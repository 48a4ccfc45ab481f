#pragma once

#include <optional>
#include <string>
#include <vector>

class TalSQLiteDatabase;

// Where the user left the windows, kept across runs in settings keys of our
// own (rows are added to a database that lacks them): the main window's frame,
// its splitters, the columns and order of both lists, the tree item selected
// and the add-volume window's folder. A value that cannot be read back is left
// out, so a damaged row costs that one item, never the start-up.
class TalSavedPlace
{
  public:
    static constexpr const char* WindowKey = "MainWindowPlace";
    static constexpr const char* ListsKey = "FileListPlace";
    static constexpr const char* CatalogKey = "SelectedCatalog";
    static constexpr const char* VolumeKey = "SelectedVolume";
    static constexpr const char* FolderKey = "SelectedFolder";
    static constexpr const char* AddVolumeFolderKey = "AddVolumeFolder";

    struct Frame
    {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        bool maximized = false;
    };
    struct Order
    {
        int column = 0;
        bool descending = false;
    };

    std::optional<Frame> Window;
    std::vector<int> CatalogsSplitter;   // tree, then the rest
    std::vector<int> PropertiesSplitter; // lists, then the description panel
    std::vector<int> FilesColumns;
    std::vector<int> ArchiveColumns;
    std::optional<Order> FilesOrder;
    std::optional<Order> ArchiveOrder;
    // The selected tree item: its catalog file, then the captions below it
    // (the volume, then folders and perhaps an archive). Empty: none.
    std::string Catalog;
    std::vector<std::string> Captions;
    std::string AddVolumeFolder;

    // Raises TalException when the database cannot be read.
    void Load(TalSQLiteDatabase* master);
    // False after the message was shown through ShowError; then nothing changed.
    bool Store(TalSQLiteDatabase* master) const;
};
