/*
 * Turns the kernel's mountinfo text into Mount records, kept in file order so later mounts come
 * last. Parse splits each line into whitespace-separated fields, finds the "-" separator, takes
 * the device id from the third field and the mount point from the fifth, and undoes the kernel's
 * octal escapes in text fields. FindDevice scans from the end so the most recent mount of a device
 * wins. IsPseudo is an exact match against a fixed list of kernel file-system types.
 */
#include "platform/TalMountTable.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <string_view>
#include <sys/sysmacros.h>

namespace
{
// The kernel writes a blank, tab, newline or backslash in a field as \ and
// three octal digits.
std::string Unescape(const std::string& field)
{
    std::string text;
    text.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i)
    {
        const auto octal = [&field](std::size_t at)
        { return at < field.size() && field[at] >= '0' && field[at] <= '7'; };
        // All three digits must exist and be octal; a lone backslash or a shorter sequence is
        // copied unchanged. Worked example: "\040" gives 0*64 + 4*8 + 0 = 32, a blank.
        if (field[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3))
        {
            text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                      (field[i + 3] - '0'));
            // Together with the loop's ++i this steps past the backslash and its three digits.
            i += 3;
        }
        else
            text += field[i];
    }
    return text;
}

bool ParseDevice(const std::string& field, std::uint64_t& device)
{
    const std::size_t colon = field.find(':');
    // A missing colon, or an empty major or minor part, rejects the field before stoul runs.
    if (colon == std::string::npos || colon == 0 || colon + 1 == field.size())
        return false;
    unsigned long major = 0;
    unsigned long minor = 0;
    std::size_t used = 0;
    try
    {
        major = std::stoul(field.substr(0, colon), &used);
        // stoul stops at the first non-digit. Comparing the used count with the part's length
        // rejects trailing text, such as the minor part "1x" in "8:1x".
        if (used != colon)
            return false;
        minor = std::stoul(field.substr(colon + 1), &used);
        if (used != field.size() - colon - 1)
            return false;
    }
    catch (const std::exception&)
    {
        return false; // not numbers: the line is left out
    }
    // makedev builds the same combined id that stat reports, so FindDevice can compare it with a
    // file's st_dev.
    device = makedev(major, minor);
    return true;
}
} // namespace

TalMountTable TalMountTable::Read()
{
    std::ifstream in("/proc/self/mountinfo");
    std::stringstream text;
    // If the file cannot be opened, nothing is copied, the text stays empty and Parse returns an
    // empty table.
    text << in.rdbuf();
    return Parse(text.str());
}

TalMountTable TalMountTable::Parse(const std::string& text)
{
    // "36 35 98:0 /root /mnt/point rw,noatime master:1 - ext3 /dev/sda1 rw"
    TalMountTable table;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream words(line);
        std::vector<std::string> fields;
        std::string word;
        // Splitting on whitespace keeps each field whole, because the kernel escapes blanks inside
        // fields.
        while (words >> word)
            fields.push_back(word);
        // In the sample line the dash is at index 7, with four fields after it. A line passes only
        // with at least six fields before the first dash and at least two after it.
        const auto dash = std::find(fields.begin(), fields.end(), "-");
        // Six fields before the optional ones, then "-", the type and the source.
        if (dash - fields.begin() < 6 || fields.end() - dash < 3)
            continue;
        Mount mount;
        if (!ParseDevice(fields[2], mount.Device))
            continue;
        mount.MountPoint = Unescape(fields[4]);
        mount.Type = Unescape(*(dash + 1));
        mount.Source = Unescape(*(dash + 2));
        table._m_Mounts.push_back(std::move(mount));
    }
    return table;
}

const TalMountTable::Mount* TalMountTable::FindDevice(std::uint64_t device) const
{
    // Scanning in reverse returns the last-mounted entry for a device that is mounted at several
    // points.
    for (auto mount = _m_Mounts.rbegin(); mount != _m_Mounts.rend(); ++mount)
        if (mount->Device == device)
            return &*mount;
    return nullptr;
}

bool TalMountTable::IsPseudo(const std::string& type)
{
    static constexpr std::array<std::string_view, 22> pseudo = {
        "proc",       "sysfs",   "devtmpfs",    "devpts", "cgroup",   "cgroup2",
        "securityfs", "debugfs", "tracefs",     "bpf",    "mqueue",   "configfs",
        "pstore",     "fusectl", "binfmt_misc", "autofs", "efivarfs", "hugetlbfs",
        "rpc_pipefs", "nsfs",    "selinuxfs",   "nfsd"};
    // The match is exact, so a type missing from the list, including a fuse subtype, counts as
    // real storage.
    return std::find(pseudo.begin(), pseudo.end(), type) != pseudo.end();
}
