/*
 * Builds a nested folder tree by opening each level relative to the handle of the one above, so no
 * call takes the full path, and writes files at any depth the same way. Handle closes its
 * descriptor on scope exit and throws on a negative one.
 */
#include "tests/support/DeepTree.h"

#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A handle that closes itself.
class Handle
{
  public:
    explicit Handle(int handle) : _m_Handle(handle)
    {
        // Throwing here is how WriteAt and Write report a failed open.
        if (handle < 0)
            throw std::runtime_error("DeepTree: cannot open a folder");
    }
    ~Handle() { close(_m_Handle); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    int Get() const { return _m_Handle; }

  private:
    int _m_Handle;
};

void WriteAt(int folder, const std::string& name, const std::string& bytes)
{
    const Handle file(openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (write(file.Get(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("DeepTree: cannot write " + name);
}
} // namespace

DeepTree::DeepTree(const std::string& root, int levels, std::size_t nameLength) : _m_Root(root)
{
    // mkdir's result is not checked, so an existing root is accepted.
    mkdir(root.c_str(), 0755);
    int folder = open(root.c_str(), O_DIRECTORY | O_CLOEXEC);
    std::string below;
    for (int level = 1; level <= levels; ++level)
    {
        std::string name = "level-" + std::to_string(level) + "-";
        // Pads with 'n' or cuts to nameLength bytes; nameLength 10 at level 1 gives "level-1-nn".
        name.resize(nameLength, 'n');
        if (mkdirat(folder, name.c_str(), 0755) != 0)
            throw std::runtime_error("DeepTree: cannot make " + name);
        const int inner = openat(folder, name.c_str(), O_DIRECTORY | O_CLOEXEC);
        // The parent handle is closed once the child is open, so one descriptor is held at a time
        // however deep the tree goes.
        close(folder);
        folder = inner;
        below += (below.empty() ? "" : "/") + name;
        _m_Folders.push_back(below);
        const std::string file = "file-" + std::to_string(level) + ".txt";
        WriteAt(folder, file, "level " + std::to_string(level) + "\n");
        _m_Files.push_back(below + "/" + file);
    }
    close(folder);
}

void DeepTree::Write(const std::string& relative, const std::string& bytes) const
{
    int folder = open(_m_Root.c_str(), O_DIRECTORY | O_CLOEXEC);
    std::size_t start = 0;
    // Each slash-separated part is opened from the previous handle; what follows the last slash is
    // the file name.
    for (std::size_t cut = relative.find('/'); cut != std::string::npos;
         cut = relative.find('/', start))
    {
        const int inner =
            openat(folder, relative.substr(start, cut - start).c_str(), O_DIRECTORY | O_CLOEXEC);
        close(folder);
        folder = inner;
        start = cut + 1;
    }
    const Handle last(folder);
    WriteAt(last.Get(), relative.substr(start), bytes);
}
