#pragma once

#include <QString>
#include <string>

// Catalog text as the user interface shows it: the bytes decoded as UTF-8,
// or as Latin-1 when they are not valid UTF-8 (catalogs written on Windows).
QString DisplayText(const std::string& bytes);
QString DisplayText(const char* bytes);

// A stored description or comment for a memo: decoded as above, every line
// end (CR LF, CR or LF) made a line feed.
QString DisplayMemoText(const std::string& bytes);
