/*
 * Gives every file an empty path from one shared static string.
 */
#include "archives/ISO9660File.h"

namespace TALISO9660
{

const std::string& ISO9660File::GetPath() const
{
    static const std::string empty;
    return empty;
}

} // namespace TALISO9660
