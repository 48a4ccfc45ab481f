/*
 * Shortens a path by counting UTF-8 characters rather than bytes. CharacterStarts finds where each
 * character begins, and Head cuts only at those boundaries. TalCompactPath first tries to keep the
 * last component whole behind a shortened start, and otherwise keeps only the start of that
 * component.
 */
#include "platform/TalCompactPath.h"

#include "platform/TalPathDelimiter.h"

#include <vector>

namespace
{
const std::string Ellipsis = "...";

// Byte offsets where each character starts, plus the end of the text.
std::vector<std::size_t> CharacterStarts(const std::string& text)
{
    // A lead byte outside the multi-byte ranges advances by one byte, and so does a sequence that
    // is cut short or has a wrong continuation byte, so a stray byte counts as one character.
    std::vector<std::size_t> starts;
    std::size_t i = 0;
    while (i < text.size())
    {
        starts.push_back(i);
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4;
        bool whole = i + length <= text.size();
        for (std::size_t k = 1; whole && k < length; ++k)
            whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        i += whole ? length : 1;
    }
    starts.push_back(text.size());
    return starts;
}

// The first count characters of text.
std::string Head(const std::string& text, std::size_t count)
{
    const std::vector<std::size_t> starts = CharacterStarts(text);
    const std::size_t characters = starts.size() - 1;
    // A count past the end clamps to the whole text.
    return text.substr(0, starts[count < characters ? count : characters]);
}

std::size_t CharacterCount(const std::string& text)
{
    return CharacterStarts(text).size() - 1;
}
} // namespace

std::string TalCompactPath(const std::string& path, std::size_t maxChars)
{
    if (maxChars == 0)
        return std::string();
    // One character is kept for the terminating zero.
    const std::size_t room = maxChars - 1;
    const std::size_t length = CharacterCount(path);
    if (length <= room)
        return path;
    // With three or fewer characters of room, only dots come back: maxChars 3 gives "..".
    if (room <= Ellipsis.size())
        return Ellipsis.substr(0, room);

    const std::size_t cut = path.rfind(TalPathDelimiter);
    const std::string tail = cut == std::string::npos ? path : path.substr(cut);
    const std::size_t tailLength = CharacterCount(tail);
    // Example with '/' as delimiter: "/home/user/music/song.mp3" and maxChars 16 give room 15 and
    // a tail "/song.mp3" of 9, so the head keeps 15 - 3 - 9 = 3 characters: "/ho.../song.mp3". A
    // path whose only delimiter is its first character skips this branch.
    if (cut != std::string::npos && cut > 0 && tailLength + Ellipsis.size() <= room)
        return Head(path.substr(0, cut), room - Ellipsis.size() - tailLength) + Ellipsis + tail;

    // The last component alone does not fit: keep its beginning.
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    return Head(name, room - Ellipsis.size()) + Ellipsis;
}
