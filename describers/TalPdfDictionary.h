#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace TALPDFDICTIONARY
{

// The values of a PDF dictionary's own keys, read from its text (as the
// information reader collects it: "<<" to the matching ">>", perhaps cut
// short). Keys are matched whole at the dictionary's top level only, so
// "/W" is not "/Width" and a key inside a nested dictionary or a name used
// as a value is not found. Every lookup of a missing or malformed value
// gives the "absent" result named with it.
class TalPdfDictionary
{
  public:
    // The text of the key's value ("3 0 R", "[0 12]", "<< ... >>", "/Name");
    // empty when absent.
    static std::string Value(const std::string& text, const char* key);
    // An integer value; -1 when absent, negative, not an integer or beyond 64 bits.
    static std::int64_t Integer(const std::string& text, const char* key);
    // The object number of an indirect reference "N G R"; -1 when absent.
    static std::int64_t Reference(const std::string& text, const char* key);
    // The integers of an array value, at most maxCount of them; empty when the
    // value is absent, not an array or holds anything but integers.
    static std::vector<std::int64_t> Integers(const std::string& text, const char* key,
                                              std::size_t maxCount);
    // A name value, or the names of an array value ("/FlateDecode").
    static std::vector<std::string> Names(const std::string& text, const char* key);
    // A dictionary value, or the first dictionary of an array value; empty when absent.
    static std::string Dictionary(const std::string& text, const char* key);
};

} // namespace TALPDFDICTIONARY
