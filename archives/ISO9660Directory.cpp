/*
 * Gives every folder an empty extension from one shared static string.
 */
#include "archives/ISO9660Directory.h"

namespace TALISO9660
{

const std::string& ISO9660Directory::GetExt() const
{
    static const std::string empty;
    return empty;
}

} // namespace TALISO9660
