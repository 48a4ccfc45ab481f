#pragma once

#include "search/TalCatalogSet.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

// Groups of files that exist more than once across chosen volumes of several
// catalogs, by name, extension and size or by checksum, largest wasted space
// ((copies - 1) x size) first. Files of 0 bytes waste nothing and are left out.
//
// Each volume's files come out of SQLite already ordered by the key (its
// indexes do most of the work), and the ordered streams are merged here: no
// statement sorts all volumes' files at once. Only the copies are kept, in a
// compact form; their paths are read when a group is asked for.
class TalDuplicateFinder
{
  public:
    enum class Match
    {
        NameAndSize,
        Checksum
    };

    struct Copy
    {
        const TalCatalogSet::Volume* volume = nullptr;
        std::int32_t fileId = 0;
        std::string path; // full path of the file
    };

    struct Group
    {
        std::int64_t size = 0;
        std::string checksum; // by checksum only
        std::vector<Copy> copies;
        std::int64_t Wasted() const { return static_cast<std::int64_t>(copies.size() - 1) * size; }
    };

    class Result
    {
      public:
        std::size_t GroupCount() const { return _m_Groups.size(); }
        std::size_t FileCount() const { return _m_Members.size(); }
        std::int64_t Wasted() const { return _m_Wasted; }
        bool Stopped() const { return _m_Stopped; }
        // Volumes left out because they have no checksums.
        const std::vector<const TalCatalogSet::Volume*>& LeftOut() const { return _m_LeftOut; }
        // Copies ordered by catalog, volume and path.
        Group GetGroup(std::size_t index);
        // What a list of groups shows before a group's paths are read: the
        // number of copies, their size and the first copy's name.
        std::size_t CopyCount(std::size_t index) const { return _m_Groups.at(index).count; }
        std::int64_t Size(std::size_t index) const { return _m_Groups.at(index).size; }
        std::string FirstName(std::size_t index) const;

      private:
        friend class TalDuplicateFinder;
        struct Member
        {
            std::uint32_t volume; // index into _m_Volumes
            std::int32_t id;
            std::int32_t parentId;
            std::size_t nameOffset; // into _m_Names
            std::uint32_t nameLength;
        };
        struct Stored
        {
            std::int64_t size;
            std::size_t first; // into _m_Members
            std::uint32_t count;
            std::size_t keyOffset; // the checksum in _m_Names
            std::uint32_t keyLength;
        };
        std::string FolderPath(std::uint32_t volume, std::int32_t parentId);

        TalCatalogSet* _m_Set = nullptr;
        std::vector<const TalCatalogSet::Volume*> _m_Volumes;
        std::vector<const TalCatalogSet::Volume*> _m_LeftOut;
        std::vector<Member> _m_Members;
        std::vector<Stored> _m_Groups;
        std::string _m_Names;
        std::int64_t _m_Wasted = 0;
        bool _m_Stopped = false;
        std::vector<std::unordered_map<std::int32_t, std::string>> _m_Folders;
    };

    // keepGoing is asked every few thousand files (a window processes its
    // events there); false stops the search with what was found so far.
    explicit TalDuplicateFinder(TalCatalogSet& set, std::function<bool()> keepGoing = {});

    // volumes empty: every volume of the set.
    Result Find(Match match, const std::vector<const TalCatalogSet::Volume*>& volumes);

    // Whether two texts are equal or ordered as SQLite's NOCASE collation
    // orders them (ASCII letters without case, then by length).
    static int CompareNoCase(const char* a, std::size_t aLength, const char* b,
                             std::size_t bLength);

  private:
    TalCatalogSet& _m_Set;
    std::function<bool()> _m_KeepGoing;
};
