/*
 * Writes and reads the comma-separated option text. Join quotes every item that Split would
 * otherwise break apart, and Split undoes that quoting while also treating unquoted blanks as
 * separators. Value looks among split items for a name=value pair.
 */
#include "core/TalCommaText.h"

#include <cstddef>

namespace
{
bool IsBlank(char c)
{
    // Control characters and the space separate like blanks.
    return static_cast<unsigned char>(c) <= ' ';
}

bool NeedsQuotes(const std::string& item)
{
    for (char c : item)
        if (IsBlank(c) || c == ',' || c == '"')
            return true;
    return false;
}

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Compares the first aLength bytes of a with all of b, folding only ASCII letters; aLength is the
// position of the '=' in a.
bool SameName(const std::string& a, std::size_t aLength, const std::string& b)
{
    if (aLength != b.size())
        return false;
    for (std::size_t i = 0; i < aLength; ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}
} // namespace

std::string TalCommaText::Join(const std::vector<std::string>& items)
{
    // One empty item alone must not read back as no item at all.
    if (items.size() == 1 && items[0].empty())
        return "\"\"";
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        if (i > 0)
            text += ',';
        const std::string& item = items[i];
        // Items without blanks, commas or quotes are written bare, and so is an empty item among
        // others: {"a",""} gives "a,", which Split reads back as two items.
        if (!NeedsQuotes(item))
        {
            text += item;
            continue;
        }
        text += '"';
        for (char c : item)
        {
            if (c == '"')
                text += '"';
            text += c;
        }
        text += '"';
    }
    return text;
}

std::vector<std::string> TalCommaText::Split(const std::string& text)
{
    std::vector<std::string> items;
    std::size_t i = 0;
    const std::size_t end = text.size();
    // Leading blanks are skipped first, so a text of only blanks gives no items.
    while (i < end && IsBlank(text[i]))
        ++i;
    while (i < end)
    {
        std::string item;
        if (text[i] == '"')
        {
            // A doubled quote stands for one; a missing closing quote ends at the text's end.
            ++i;
            while (i < end)
            {
                if (text[i] == '"')
                {
                    if (i + 1 < end && text[i + 1] == '"')
                    {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        }
        else
        {
            // An unquoted item runs to the next blank or comma, so "a b" splits into two items
            // even without a comma.
            const std::size_t start = i;
            while (i < end && !IsBlank(text[i]) && text[i] != ',')
                ++i;
            item = text.substr(start, i - start);
        }
        items.push_back(std::move(item));
        while (i < end && IsBlank(text[i]))
            ++i;
        if (i < end && text[i] == ',')
        {
            // A comma that ends the text stands for one more, empty item.
            if (i + 1 == end)
                items.emplace_back();
            do
                ++i;
            while (i < end && IsBlank(text[i]));
        }
    }
    return items;
}

std::string TalCommaText::Value(const std::vector<std::string>& items, const std::string& name)
{
    for (const std::string& item : items)
    {
        const std::size_t equals = item.find('=');
        // Items without '=' are skipped, and only the first '=' separates, so "k=a=b" gives the
        // value "a=b".
        if (equals != std::string::npos && SameName(item, equals, name))
            return item.substr(equals + 1);
    }
    return std::string();
}
