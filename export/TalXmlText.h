#pragma once

#include <string>
#include <string_view>

// Text as the XML output writes it. Every value becomes UTF-8 (a stored name
// that is not valid UTF-8 is read as Latin-1), and the characters XML 1.0
// cannot hold at all (control characters other than tab, line feed and
// carriage return, U+FFFE, U+FFFF) become U+FFFD, so the document stays
// well-formed whatever the catalog holds.
namespace TalXmlText
{
// With escape: trimmed of blanks and control characters at both ends, then
// "&", "<", ">", "'" and the double quote replaced by their entities.
std::string Value(std::string_view stored, bool escape);
// The inside of a CDATA section: as Value, and a "]]>" in the text (which
// would end the section) split across two sections.
std::string CData(std::string_view stored, bool escape);
// The escaping alone, on text already in UTF-8.
std::string Escape(std::string_view text);
// The same for the linked HTML pages, which leave the apostrophe as it is.
std::string EscapeMarkup(std::string_view text, bool apostrophe);
} // namespace TalXmlText
