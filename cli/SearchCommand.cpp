#include "cli/SearchCommand.h"

#include "catalog/TalCatalogReads.h"
#include "catalog/TalSearchStatements.h"
#include "cli/CatalogPath.h"
#include "cli/CommandHelp.h"
#include "cli/ProgramFolderOption.h"
#include "core/DateTimeValue.h"
#include "search/TalSearch.h"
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
    return PrintUsageError("search");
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
    value = LocalDateTimeValue(moment.date().year(), moment.date().month(), moment.date().day(),
                               moment.time().msecsSinceStartOfDay());
    return true;
}

// FormatDateTimeText is plain calendar arithmetic on the stored local value:
// no time zone lookup per row.
std::string DateTimeText(double value)
{
    return value == 0 ? std::string() : FormatDateTimeText(value, "yyyy'-'mm'-'dd hh':'nn':'ss");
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

} // namespace

std::string SearchCommandUsage()
{
    return std::string("usage: quarnel-cli search CATALOG PATTERN [--volume NAME] [--files-only]\n"
                       "                          [--size OP N[K|M] | --size-between LOW HIGH]\n"
                       "                          [--modified FROM TO]\n"
                       "  OP is one of < <= = >= >; sizes in bytes (LOW and HIGH too);\n"
                       "  FROM and TO are YYYY-MM-DD[THH:MM:SS]\n") +
           ProgramFolderOption::UsageUnused;
}

int RunSearchCommand(int argc, char** argv)
{
    if (argc < 4)
        return Usage();
    const char* catalog = argv[2];
    TalSearchCriteria criteria;
    criteria.name = argv[3];
    criteria.onlyFiles = false;
    const char* volume = nullptr;
    ProgramFolderOption programFolder; // taken, though search reads no settings
    for (int i = 4; i < argc; ++i)
    {
        const std::string option = argv[i];
        bool missingValue = false;
        if (programFolder.Take(argc, argv, i, missingValue))
        {
            if (missingValue)
                return Usage();
        }
        else if (option == "--volume" && i + 1 < argc)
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
        TalSQLiteDatabase db(TalSQLiteDatabase::LeaveThreadingAsIs,
                             TalSQLiteDatabase::DefaultBusyTimeout);
        db.Open(catalog);
        if (volume != nullptr)
        {
            criteria.scope = TalSearchCriteria::VolumeScope;
            criteria.scopeId = criteria.scopeVolumeId = VolumeIdByName(db, volume, "search");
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
