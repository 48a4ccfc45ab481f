#pragma once

#include <cstdint>

class TalBrowseController;
class TalVolumeItemModel;
struct CatalogItemInfo;
struct VolumeItemInfo;

// The folder list LVFiles: filling it for a tree node, its sorting, its
// selection (descriptions), double clicks and opening from the original
// location. Part of TalBrowseController, which it reaches the tree, the
// connection and the archive list through.
class TalFolderListBrowser
{
  public:
    TalFolderListBrowser(TalBrowseController& browser, TalVolumeItemModel* model);

    // Fills the list, or the archive list for an archive node, in one
    // transaction on the catalog connection (see TalFileListFiller).
    void Fill(const CatalogItemInfo* node, bool invalidCatalog);
    const VolumeItemInfo* SelectedItem() const;
    void OpenSelectedFromOriginalLocation();

    void LVFilesSelectItem();
    void LVFilesDblClick();
    void LVFilesColumnClick(int column);

  private:
    class Target;

    // Opens a listed folder or file; notFound is the message for a missing one.
    void OpenFromOriginalLocation(const VolumeItemInfo& item, const char* notFound);

    TalBrowseController& _m_Browser;
    TalVolumeItemModel* _m_Model;
    bool _m_Filling = false; // the list's tag: selection changes are ignored
};
