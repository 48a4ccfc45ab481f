#pragma once

#include <cstdint>
#include <string>

class TalSQLiteDatabase;

// Lookups in the MimeTypes table of master.db3 by a file's extension (without
// the dot). The extension is trimmed and lower-cased and always bound as a
// parameter. A database failure goes to ShowError and gives the fallback.

// The image index in the file lists' icon list: 7 for an empty or unknown
// extension, 0 after a database failure.
std::int32_t IconIdOfExtension(TalSQLiteDatabase* masterDatabase, const std::string& extension);

// The MIME type, "Unknown" for an empty or unknown extension or a failure.
std::string MediaTypeOfExtension(TalSQLiteDatabase* masterDatabase, const std::string& extension);

// Trimmed of blanks and control characters, lower-cased (UTF-8 aware).
std::string NormalizeExtension(const std::string& extension);

// The Icon bitmap of an icon id ("select * from MimeIcons" / "where Id = " +
// id): the whole blob, empty when the id has no row. Raises TalException on a
// database failure.
std::string MimeIconBitmap(TalSQLiteDatabase* masterDatabase, std::int32_t iconId);
