#pragma once

#include "archives/TalArchiveEntry.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

// The entry list of one archive: a doubly linked list that starts with a
// sentinel entry (Id 0, empty texts) and owns its entries and their texts.
//
// Readers Add entries in archive order (Ids 1, 2, ...), then Finish once.
// Finish gives the list the order that inserting each entry before the first
// one whose full name is greater or equal would give (sorted by full name,
// of equal names the later one first), appends the folders the names imply
// and sets every ParentId, all in n log n instead of the square of n.
class TalArchiveEntryList
{
  public:
    TalArchiveEntryList();
    TalArchiveEntryList(const TalArchiveEntryList&) = delete;
    TalArchiveEntryList& operator=(const TalArchiveEntryList&) = delete;

    TalArchiveEntry* GetSentinel() { return &_m_Sentinel; }
    // The Id of the last entry created.
    std::int32_t GetCounter() const { return _m_Counter; }

    // Creates an entry named fullName (copied) with the next Id and ParentId -1.
    // A leading "./" is dropped; an entry of the root itself ("./") takes no
    // Id and is not listed. A folder gets Name = the last component; a file
    // the base name and the extension, or the last component and no extension
    // when its base name is empty (".profile"). The caller fills the other fields.
    TalArchiveEntry& Add(std::string_view fullName, bool isFolder);

    // Orders the entries, adds the implied folders (flags 0x10, kind 1, size 0,
    // the date-time of the entry that needed them) and links every entry to
    // its folder. Call once, after the last Add.
    void Finish();

    // Frees every entry but the sentinel and sets the counter to 0.
    void Clear();

  private:
    std::string_view Store(std::string_view text);
    TalArchiveEntry& NewEntry();

    TalArchiveEntry _m_Sentinel;
    std::deque<TalArchiveEntry> _m_Entries;
    // What Add gives for the root's own entry ("./"), which is not listed.
    TalArchiveEntry _m_Discarded;
    std::int32_t _m_Counter = 0;
    // Text storage in large blocks: entries only point into it.
    std::vector<std::unique_ptr<char[]>> _m_Blocks;
    std::size_t _m_BlockUsed = 0;
    std::size_t _m_BlockSize = 0;
};
