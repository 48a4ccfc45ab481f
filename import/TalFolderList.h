#pragma once

#include <QListWidget>
#include <functional>
#include <string>

// The folder list of the add-volume window: the folders from the chosen
// place's root down to the current folder, then the current folder's
// subfolders, each indented by its depth. Clicking a folder makes it current.
// Links to folders are listed as links, with where they lead, and are not
// entered.
class TalFolderList : public QListWidget
{
  public:
    explicit TalFolderList(QWidget* parent = nullptr);

    // The place the list starts from (a mount point or the home folder); the
    // current folder becomes that root.
    void SetRoot(const std::string& root);
    const std::string& GetRoot() const { return _m_Root; }
    // Any folder at or below the root; others are refused (false).
    bool SetDirectory(const std::string& directory);
    const std::string& GetDirectory() const { return _m_Directory; }

    // Called whenever the current folder changes.
    std::function<void()> OnChange;

    // Whether the item is a link to a folder.
    static bool IsLink(const QListWidgetItem* item);

  private:
    void Fill();

    std::string _m_Root;
    std::string _m_Directory;
    int _m_DirectoryRow = 0; // of _m_Directory in the list
};
