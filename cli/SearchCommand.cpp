/*
 * Searches one or more catalogs for a name pattern and prints each match. The command line is read
 * in order: an optional --all, the catalog files and the pattern, then the options, which fill a
 * TalSearchCriteria. One catalog is searched with TalSearch; several, or all registered ones,
 * through a TalCatalogSet with TalCatalogsSearch. PrintingObserver writes each result as a
 * tab-separated line to standard output, and the folder and file counts go to standard error.
 */
#include "cli/SearchCommand.h"

#include "actions/TalCatalogRegister.h"
#include "catalog/TalCatalogReads.h"
#include "catalog/TalSearchStatements.h"
#include "cli/CatalogPath.h"
#include "cli/CommandHelp.h"
#include "cli/ProgramFolderOption.h"
#include "core/DateTimeValue.h"
#include "core/ProgramRelativePath.h"
#include "search/TalCatalogSet.h"
#include "search/TalCatalogsSearch.h"
#include "search/TalSearch.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteDatabase.h"
#include "storage/TalSQLiteQuery.h"

#include <QDate>
#include <QDateTime>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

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
    // A zero value prints as an empty column.
    return value == 0 ? std::string() : FormatDateTimeText(value, "yyyy'-'mm'-'dd hh':'nn':'ss");
}

class PrintingObserver : public TalSearchObserver
{
  public:
    // With several catalogs each line begins with its catalog's file.
    explicit PrintingObserver(const TalCatalogSet* catalogs) : _m_Catalogs(catalogs) {}

    void OnResult(const TalSearchResult& result) override
    {
        // Folders, including folder entries inside archives, show the name without an extension
        // and <DIR> in the third column; a file "report" with ext "pdf" prints as "report.pdf",
        // one with no ext as "report".
        const bool folder =
            result.kind == TalSearchResult::FolderKind ||
            (result.kind == TalSearchResult::ArchiveEntryKind && result.entryFolder);
        const std::string name =
            folder || result.ext.empty() ? result.name : result.name + "." + result.ext;
        if (_m_Catalogs != nullptr)
            std::printf("%s\t", _m_Catalogs->CatalogFile(result.catalog).c_str());
        // Columns: shown path, name, <DIR> or empty, size in bytes, date, volume name, after the
        // catalog's file when there are several catalogs.
        std::printf("%s\t%s\t%s\t%lld\t%s\t%s\n", result.shownPath.c_str(), name.c_str(),
                    folder ? "<DIR>" : "", static_cast<long long>(result.size),
                    DateTimeText(result.lastWriteTime).c_str(), result.volumeName.c_str());
    }
    // Never asks to stop, so every search runs to its end.
    bool StopRequested() override { return false; }

  private:
    // Null for a single-catalog search, which leaves out the catalog column.
    const TalCatalogSet* _m_Catalogs;
};

// The registered catalogs' files; those not there are named on standard error.
std::vector<std::string> RegisteredCatalogs(const ProgramFolderOption& programFolder)
{
    // SettingsFolder may raise TalException, which the catch of RunSearchCommand reports.
    const std::string folder = programFolder.SettingsFolder();
    TalSQLiteDatabase master(TalSQLiteDatabase::LeaveThreadingAsIs,
                             TalSQLiteDatabase::DefaultBusyTimeout);
    master.Open((folder + "master.db3").c_str());
    std::vector<std::string> files;
    for (const TalCatalogRegister::Entry& entry : TalCatalogRegister(&master).List())
    {
        // Register paths are expanded against the settings folder; an entry whose file is missing
        // is named and skipped, not fatal.
        const std::string file = ExpandProgramRelativePath(folder, entry.path);
        std::error_code error;
        if (std::filesystem::is_regular_file(file, error))
            files.push_back(file);
        else
            std::fprintf(stderr, "Catalog \"%s\" left out: no file \"%s\"\n", entry.name.c_str(),
                         file.c_str());
    }
    return files;
}

} // namespace

std::string SearchCommandUsage()
{
    return std::string(
               "usage: quarnel-cli search CATALOG... PATTERN [--volume NAME] [--files-only]\n"
               "                          [--size OP N[K|M] | --size-between LOW HIGH]\n"
               "                          [--modified FROM TO] [--archives]\n"
               "       quarnel-cli search --all PATTERN [options]\n"
               "  OP is one of < <= = >= >; sizes in bytes (LOW and HIGH too);\n"
               "  FROM and TO are YYYY-MM-DD[THH:MM:SS]\n"
               "  --all searches every registered catalog (of master.db3 in the\n"
               "  settings folder). With several catalogs each line begins with the\n"
               "  catalog's file, and --volume takes CATALOG:VOLUME.\n"
               "  --archives also searches the names inside archives; such a result's\n"
               "  path is the archive's path followed by the folder inside it.\n"
               "  --no-name-index reads every row instead of using the name index.\n") +
           ProgramFolderOption::Usage;
}

int RunSearchCommand(int argc, char** argv)
{
    int i = 2;
    // --all is recognised only as the first word after the command.
    const bool all = i < argc && std::strcmp(argv[i], "--all") == 0;
    if (all)
        ++i;
    std::vector<std::string> words;
    // Words up to the first one starting with "--" are the catalogs then the pattern; a plain word
    // after an option reaches the final else and is a usage error. For "search a.db b.db *.txt
    // --archives" words holds a.db, b.db and *.txt.
    for (; i < argc && std::strncmp(argv[i], "--", 2) != 0; ++i)
        words.emplace_back(argv[i]);
    // --all needs exactly the pattern; otherwise at least one catalog and the pattern.
    if (words.empty() || (all ? words.size() != 1 : words.size() < 2))
        return Usage();
    TalSearchCriteria criteria;
    criteria.name = words.back();
    words.pop_back();
    criteria.onlyFiles = false;
    const char* volume = nullptr;
    bool archives = false;
    bool index = true;
    ProgramFolderOption programFolder; // read by --all only
    for (; i < argc; ++i)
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
        else if (option == "--archives")
            archives = true;
        else if (option == "--no-name-index")
            index = false;
        else if (option == "--size" && i + 2 < argc)
        {
            const std::string operation = argv[++i];
            static const char* const operations[] = {"<", "<=", "=", ">=", ">"};
            // The index of the operator in operations, 0 for "<" to 4 for ">"; ">=" gives 3, and
            // an unknown one leaves -1.
            criteria.sizeOperation = -1;
            for (int k = 0; k < 5; ++k)
                if (operation == operations[k])
                    criteria.sizeOperation = k;
            if (criteria.sizeOperation < 0)
                return Usage();
            std::string value = argv[++i];
            // The unit comes from a final K or M in either case, but sizeText keeps the whole
            // word: "10M" gives MBytes and the text "10M".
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
            // Both bounds are stored as text, with no unit set here.
            criteria.sizeBeginText = argv[++i];
            criteria.sizeEndText = argv[++i];
        }
        else if (option == "--modified" && i + 2 < argc)
        {
            criteria.lastWriteTime.enabled = true;
            // Both dates must parse, and i skips their two words only afterwards.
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
        TalSearch::Counts counts;
        // Exactly one catalog word and no --all: a direct search of that file.
        if (!all && words.size() == 1)
        {
            TalSQLiteDatabase db(TalSQLiteDatabase::LeaveThreadingAsIs,
                                 TalSQLiteDatabase::DefaultBusyTimeout);
            db.Open(words.front().c_str());
            if (volume != nullptr)
            {
                criteria.scope = TalSearchCriteria::VolumeScope;
                // The volume name is looked up in this catalog, and its Id becomes both scopeId
                // and scopeVolumeId.
                criteria.scopeId = criteria.scopeVolumeId = VolumeIdByName(db, volume, "search");
            }
            PrintingObserver printer(nullptr);
            TalSearch search(&db);
            search.SetArchives(archives);
            search.SetNameIndex(index);
            counts = search.Run(criteria, printer);
        }
        else
        {
            const TalCatalogSet catalogs(all ? RegisteredCatalogs(programFolder) : words);
            // Index of the catalog that holds the chosen volume; 0 when no volume is given.
            std::size_t scopeCatalog = 0;
            if (volume != nullptr)
            {
                const TalCatalogSet::Volume& chosen = catalogs.Find(volume);
                criteria.scope = TalSearchCriteria::VolumeScope;
                criteria.scopeId = criteria.scopeVolumeId = chosen.id;
                scopeCatalog = chosen.catalog;
            }
            std::vector<TalSQLiteDatabase*> databases;
            for (std::size_t c = 0; c < catalogs.CatalogCount(); ++c)
                databases.push_back(catalogs.Database(c));
            PrintingObserver printer(&catalogs);
            TalCatalogsSearch search(databases);
            search.SetArchives(archives);
            search.SetNameIndex(index);
            counts = search.Run(criteria, printer, scopeCatalog);
        }
        // Counts go to standard error, keeping standard output to result lines.
        std::fprintf(stderr, "%s\n", TalSearch::CountsText(counts.folders, counts.files).c_str());
    }
    catch (const TalException& error)
    {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
