/*
 * Normalises an extension, then looks it up in the MimeTypes table with a bound parameter to get
 * an icon id or a media type, and reads an icon blob from MimeIcons by id. The two extension
 * lookups catch TalException, report it through ShowError and return their fallback value, while
 * the blob read lets the exception reach the caller.
 */
#include "core/MimeLookup.h"

#include "platform/TalMessageSink.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteQuery.h"

#include <QString>

std::string NormalizeExtension(const std::string& extension)
{
    std::size_t first = 0;
    std::size_t last = extension.size();
    while (first < last && static_cast<unsigned char>(extension[first]) <= ' ')
        ++first;
    while (last > first && static_cast<unsigned char>(extension[last - 1]) <= ' ')
        --last;
    const std::string trimmed = extension.substr(first, last - first);
    // Qt replaces invalid UTF-8 with replacement characters when decoding, so re-encoding gives
    // different bytes exactly when the input was not valid UTF-8.
    const QString text = QString::fromUtf8(trimmed.data(), static_cast<qsizetype>(trimmed.size()));
    // Bytes that are not UTF-8 (names written on Windows) keep their value; only ASCII folds.
    if (text.toUtf8().toStdString() != trimmed)
    {
        std::string folded = trimmed;
        for (char& c : folded)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return folded;
    }
    // Valid UTF-8 is lower-cased by Qt's Unicode rules, so non-ASCII capitals fold too, and "JPG"
    // gives "jpg".
    return text.toLower().toStdString();
}

std::int32_t IconIdOfExtension(TalSQLiteDatabase* masterDatabase, const std::string& extension)
{
    const std::string ext = NormalizeExtension(extension);
    // An extension that trims to nothing skips the database and gets the same 7 as an extension
    // without a row.
    if (ext.empty())
        return 7;
    try
    {
        TalSQLiteQuery query(masterDatabase);
        query.AddSQL("select IconId from MimeTypes");
        query.AddSQL("where Ext = :Ext");
        query.Prepare();
        query.SetParamAsString("Ext", ext);
        query.Open();
        // A missing row gives 7, and only a thrown TalException gives 0, so a caller can tell a
        // failure from an unknown extension.
        if (query.Eof())
            return 7;
        return query.GetFieldAsInteger("IconId");
    }
    catch (const TalException& error)
    {
        TalMessageSink::ShowError(error.GetMessage());
        return 0;
    }
}

std::string MediaTypeOfExtension(TalSQLiteDatabase* masterDatabase, const std::string& extension)
{
    const std::string ext = NormalizeExtension(extension);
    if (ext.empty())
        return "Unknown";
    try
    {
        TalSQLiteQuery query(masterDatabase);
        query.AddSQL("select MediaType from MimeTypes");
        query.AddSQL("where Ext = :Ext");
        query.Prepare();
        query.SetParamAsString("Ext", ext);
        query.Open();
        if (query.Eof())
            return "Unknown";
        const char* mediaType = query.GetFieldAsString("MediaType");
        // A row with an empty type says nothing more than no row.
        return mediaType != nullptr ? mediaType : "Unknown";
    }
    catch (const TalException& error)
    {
        TalMessageSink::ShowError(error.GetMessage());
        return "Unknown";
    }
}

std::string MimeIconBitmap(TalSQLiteDatabase* masterDatabase, std::int32_t iconId)
{
    TalSQLiteQuery query(masterDatabase);
    query.AddSQL("select * from MimeIcons");
    // The id is an integer, so it is written into the SQL text instead of being bound.
    query.AddSQL("where Id = " + std::to_string(iconId));
    query.Open();
    if (query.Eof())
        return {};
    const void* data = query.GetFieldAsBlob("Icon");
    const std::int32_t size = query.GetFieldSize("Icon");
    // A NULL or empty Icon column gives the same empty result as a missing row.
    if (data == nullptr || size <= 0)
        return {};
    return std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
}
