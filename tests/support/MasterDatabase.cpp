#include "tests/support/MasterDatabase.h"

#include <filesystem>

// Copies the template named by QUARNEL_MASTER_TEMPLATE to master.db3 in the folder, replacing an
// earlier copy.
std::string CopyMasterDatabase(const TempDir& dir)
{
    const std::string target = dir.File("master.db3");
    std::filesystem::copy_file(QUARNEL_MASTER_TEMPLATE, target,
                               std::filesystem::copy_options::overwrite_existing);
    return target;
}
