/*
 * Proposes a volume name from a folder's last component, with " [label]" appended when a label is
 * given. For example, "/home/ann/" with label "DATA" gives "ann [DATA]", and "/" gives "/".
 */
#include "import/TalVolumeName.h"

#include "platform/TalPathDelimiter.h"

std::string TalVolumeName::Propose(const std::string& folder, const std::string& label)
{
    std::string path = folder;
    if (!path.empty() && path.back() == TalPathDelimiter)
        path.pop_back();
    const std::size_t cut = path.rfind(TalPathDelimiter);
    std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    if (name.empty())
        name.assign(1, TalPathDelimiter);
    if (!label.empty())
        name += " [" + label + "]";
    return name;
}
