#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The mounts this process sees, as /proc/self/mountinfo lists them: where
// each file system is mounted, its type and its device id.
class TalMountTable
{
  public:
    struct Mount
    {
        std::string MountPoint;   // absolute, its escapes (\040 for a blank) undone
        std::string Type;         // "ext4", "tmpfs", "proc", "fuse.sshfs"
        std::string Source;       // "/dev/sda1", "tmpfs", "server:/export"
        std::uint64_t Device = 0; // as st_dev of the files it holds
    };

    // The table of /proc/self/mountinfo; empty when it cannot be read.
    static TalMountTable Read();
    // The table of a text in the format of /proc/self/mountinfo; lines that
    // do not fit the format are left out.
    static TalMountTable Parse(const std::string& text);

    // In the order mounted, so a later mount over the same point hides an earlier.
    const std::vector<Mount>& GetMounts() const { return _m_Mounts; }
    // The last mount of the file system with that device id; null when none is.
    const Mount* FindDevice(std::uint64_t device) const;

    // The kernel's own file systems (proc, sysfs, cgroup, devpts...), which
    // show the system's state rather than anything stored: never catalogued.
    static bool IsPseudo(const std::string& type);

  private:
    std::vector<Mount> _m_Mounts;
};
