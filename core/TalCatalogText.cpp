/*
 * Scans inward from both ends past bytes up to a space and copies the middle, so an all-blank text
 * gives the empty string.
 */
#include "core/TalCatalogText.h"

std::string TalCatalogText::Trim(const std::string& text)
{
    auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    std::string::size_type first = 0;
    std::string::size_type last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}
