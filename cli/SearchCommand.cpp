#include "cli/SearchCommand.h"

#include "search/TalSearch.h"
#include "search/TalSearchStatements.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteDatabase.h"
#include "storage/TalSQLiteQuery.h"

#include <QDate>
#include <QDateTime>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
int Usage()
{
    std::fprintf(stderr, "usage: quarnel-cli search CATALOG PATTERN [--volume NAME] [--files-only]\n"
                         "                          [--size OP N[K|M] | --size-between LOW HIGH]\n"
                         "                          [--modified FROM TO]\n"
                         "  OP is one of < <= = >= >; sizes in bytes (LOW and HIGH too);\n"
                         "  FROM and TO are YYYY-MM-DD[THH:MM:SS]\n");
    return 2;
}

// A date-time value (days since 30 December 1899, local time) from text.
bool ParseDateTime(const char* text, double& value)
{
    QDateTime moment = QDateTime::fromString(QString::fromUtf8(text), Qt::ISODate);
    if (!moment.isValid())
    {
        const QDate date = QDate::fromString(QString::fromUtf8(text), Qt::ISODate);
        if (!date.isValid())
            return false;
        moment = QDateTime(date, QTime(0, 0));
    }
    value = QDate(1899, 12, 30).daysTo(moment.date()) + moment.time().msecsSinceStartOfDay() / 86400000.0;
    return true;
}

// The stored value is already local time: plain calendar arithmetic, no time
// zone lookups (which cost a system call per row).
std::string DateTimeText(double value)
{
    if (value == 0)
        return "";
    const std::int64_t milliseconds = std::llround(value * 86400000.0);
    std::int64_t days = milliseconds / 86400000;
    std::int64_t ofDay = milliseconds % 86400000;
    if (ofDay < 0)
    {
        ofDay += 86400000;
        --days;
    }
    // Days since 1899-12-30 to a civil date (Howard Hinnant's algorithm, from 1970).
    const std::int64_t z = days - 25569 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    char text[32];
    std::snprintf(text, sizeof(text), "%04lld-%02lld-%02lld %02lld:%02lld:%02lld",
                  static_cast<long long>(year), static_cast<long long>(month),
                  static_cast<long long>(day), static_cast<long long>(ofDay / 3600000),
                  static_cast<long long>(ofDay / 60000 % 60), static_cast<long long>(ofDay / 1000 % 60));
    return text;
}

class PrintingObserver : public TalSearchObserver
{
public:
    void OnResult(const TalSearchResult& result) override
    {
        const std::string name = result.kind == TalSearchResult::FolderKind || result.ext.empty()
                                     ? result.name
                                     : result.name + "." + result.ext;
        std::printf("%s\t%s\t%s\t%lld\t%s\t%s\n", result.shownPath.c_str(), name.c_str(),
                    result.kind == TalSearchResult::FolderKind ? "<DIR>" : "",
                    static_cast<long long>(result.size), DateTimeText(result.lastWriteTime).c_str(),
                    result.volumeName.c_str());
    }
    bool StopRequested() override { return false; }
};

std::int32_t VolumeIdByName(TalSQLiteDatabase& db, const char* name)
{
    TalSQLiteQuery query(&db);
    query.AddSQL("select Id from Volumes");
    query.AddSQL("where Name = :Name");
    query.Prepare();
    query.SetParamAsString("Name", name);
    query.Open();
    if (query.GetRecNo() < 1)
        throw TalException(std::string("No volume named \"") + name + "\" in this catalog!");
    return query.GetFieldAsInteger("Id");
}
} // namespace

int RunSearchCommand(int argc, char** argv)
{
    if (argc < 4)
        return Usage();
    const char* catalog = argv[2];
    TalSearchCriteria criteria;
    criteria.name = argv[3];
    criteria.onlyFiles = false;
    const char* volume = nullptr;
    for (int i = 4; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (option == "--volume" && i + 1 < argc)
            volume = argv[++i];
        else if (option == "--files-only")
            criteria.onlyFiles = true;
        else if (option == "--size" && i + 2 < argc)
        {
            const std::string operation = argv[++i];
            static const char* const operations[] = {"<", "<=", "=", ">=", ">"};
            criteria.sizeOperation = -1;
            for (int k = 0; k < 5; ++k)
                if (operation == operations[k])
                    criteria.sizeOperation = k;
            if (criteria.sizeOperation < 0)
                return Usage();
            std::string value = argv[++i];
            criteria.sizeUnit = TalSearchCriteria::Bytes;
            if (!value.empty() && (value.back() == 'K' || value.back() == 'k'))
                criteria.sizeUnit = TalSearchCriteria::KBytes;
            else if (!value.empty() && (value.back() == 'M' || value.back() == 'm'))
                criteria.sizeUnit = TalSearchCriteria::MBytes;
            criteria.sizeEnabled = true;
            criteria.sizeText = value;
        }
        else if (option == "--size-between" && i + 2 < argc)
        {
            criteria.sizeEnabled = true;
            criteria.sizeBetween = true;
            criteria.sizeBeginText = argv[++i];
            criteria.sizeEndText = argv[++i];
        }
        else if (option == "--modified" && i + 2 < argc)
        {
            criteria.lastWriteTime.enabled = true;
            if (!ParseDateTime(argv[i + 1], criteria.lastWriteTime.begin) ||
                !ParseDateTime(argv[i + 2], criteria.lastWriteTime.end))
                return Usage();
            i += 2;
        }
        else
            return Usage();
    }

    try
    {
        TalSQLiteDatabase db(3, 60000);
        db.Open(catalog);
        if (volume != nullptr)
        {
            criteria.scope = TalSearchCriteria::VolumeScope;
            criteria.scopeId = criteria.scopeVolumeId = VolumeIdByName(db, volume);
        }
        PrintingObserver printer;
        const TalSearch::Counts counts = TalSearch(&db).Run(criteria, printer);
        std::fprintf(stderr, "%s\n", TalSearch::CountsText(counts.folders, counts.files).c_str());
    }
    catch (const TalException& error)
    {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
