#pragma once

#include <cstdint>
#include <string>

struct TalArchiveListing;
struct VolumeItemInfo;

// The two file lists, the status bar and the description panel as the list
// filling sees them. The main window implements it over its controls; the
// command line and the tests over plain records.
class TalFileListTarget
{
  public:
    virtual ~TalFileListTarget() = default;

    // Empties the folder list (nothing to show).
    virtual void ClearFiles() = 0;
    // Starts a new folder-list content: selection changes are ignored and
    // repainting waits until EndUpdate; the list is emptied.
    virtual void BeginFilesUpdate() = 0;
    // One row of the folder list; lets the application process its pending
    // messages afterwards.
    virtual void AddFileItem(const VolumeItemInfo& item) = 0;
    // Ends what BeginFilesUpdate started; harmless when nothing was begun.
    virtual void EndUpdate() = 0;
    // Hides the folder list and shows the archive list with this content.
    virtual void ShowArchiveListing(const TalArchiveListing& listing) = 0;
    virtual void ShowFileListCounts(std::int64_t folders, std::int64_t files) = 0;
    // The generic description panel with this text (already decompressed).
    virtual void ShowDescriptionText(const std::string& text) = 0;
    // Returns to the idle panel shortly, unless a description shows first.
    virtual void StartShowHidePanelTimer() = 0;
};
