#pragma once

class TalArchivedItemModel;
class TalBrowseController;
struct ArchivedItemInfo;
struct TalArchiveListing;

// The archive list LVArchivedFiles: one folder of a catalogued archive at a
// time, headed by "..", with its own sorting and navigation; ".." at the top
// goes back to the tree. Part of TalBrowseController.
class TalArchiveListBrowser
{
  public:
    TalArchiveListBrowser(TalBrowseController& browser, TalArchivedItemModel* model);

    // Hides the folder list and shows this listing instead.
    void Show(const TalArchiveListing& listing);
    const ArchivedItemInfo* SelectedItem() const;

    void LVArchivedFilesDblClick();
    // Backspace: one level up, as "..".
    void GoUp();
    void LVArchivedFilesColumnClick(int column);

  private:
    // Into a folder entry, or up for the parent entry.
    void Open(const ArchivedItemInfo& item);

    TalBrowseController& _m_Browser;
    TalArchivedItemModel* _m_Model;
};
