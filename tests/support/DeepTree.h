#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A folder tree nested deeper than any path the system takes (PATH_MAX),
// made from handle to handle since no single path reaches its bottom: levels
// folders inside each other under root, each name padded to nameLength bytes,
// each folder holding a text file "file-N.txt" that reads "level N".
class DeepTree
{
  public:
    DeepTree(const std::string& root, int levels, std::size_t nameLength);

    // Paths below root, the shallowest first.
    const std::vector<std::string>& Folders() const { return _m_Folders; }
    const std::vector<std::string>& Files() const { return _m_Files; }
    const std::string& Root() const { return _m_Root; }

    // Replaces a file's content below root, however long its path.
    void Write(const std::string& relative, const std::string& bytes) const;

  private:
    std::string _m_Root;
    std::vector<std::string> _m_Folders;
    std::vector<std::string> _m_Files;
};
