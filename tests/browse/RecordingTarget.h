/*
 * A test double for both the file list target and the wait indicator. Each call appends a short
 * tag to Events, so a test can compare the exact order of calls. It also keeps the items, the
 * archive listing and the description it was handed, so a test can inspect them afterwards.
 */
#pragma once

#include "browse/TalArchiveListing.h"
#include "browse/TalFileListTarget.h"
#include "core/VolumeItemInfo.h"
#include "platform/TalWaitIndicator.h"

#include <string>
#include <vector>

// Records what the list filling does to the lists and the panel.
class RecordingTarget : public TalFileListTarget, public TalWaitIndicator
{
  public:
    void ClearFiles() override
    {
        Events.push_back("clear");
        // Clearing here and in BeginFilesUpdate means Items holds only what was added since the
        // last clear or begin.
        Items.clear();
    }
    void BeginFilesUpdate() override
    {
        Events.push_back("begin");
        Items.clear();
    }
    // No event is recorded per item, so Events shows batch boundaries, not how many items arrived.
    void AddFileItem(const VolumeItemInfo& item) override { Items.push_back(item); }
    void EndUpdate() override { Events.push_back("end"); }
    void ShowArchiveListing(const TalArchiveListing& listing) override
    {
        Events.push_back("archive");
        Archive = listing;
    }
    void ShowFileListCounts(std::int64_t folders, std::int64_t files) override
    {
        // The numbers are part of the tag, so two folders and five files record "counts 2 5".
        Events.push_back("counts " + std::to_string(folders) + " " + std::to_string(files));
    }
    void ShowDescriptionText(const std::string& text) override
    {
        Events.push_back("description");
        Description = text;
    }
    void StartShowHidePanelTimer() override { Events.push_back("timer"); }
    void ShowWaitWindow() override { Events.push_back("wait"); }
    void HideWaitWindow() override { Events.push_back("unwait"); }

    // A dot joins Name and Ext only when Ext is non-empty: "a" with "txt" gives "a.txt", while an
    // empty Ext leaves the bare name.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const VolumeItemInfo& item : Items)
            names.push_back(item.Ext.empty() ? item.Name : item.Name + "." + item.Ext);
        return names;
    }

    std::vector<std::string> Events;
    std::vector<VolumeItemInfo> Items;
    TalArchiveListing Archive;
    std::string Description;
};
