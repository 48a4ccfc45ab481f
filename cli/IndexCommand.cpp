/*
 * Writes the name index of volumes in a catalog: it parses the command line, opens the catalog,
 * takes either every volume Id or only those TalNameIndex::Missing returns, then builds each
 * volume's index in its own transaction and prints how long that took.
 */
#include "cli/IndexCommand.h"

#include "catalog/TalCatalogStatements.h"
#include "catalog/TalNameIndex.h"
#include "cli/CommandHelp.h"
#include "cli/ProgramFolderOption.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteDatabase.h"
#include "storage/TalSQLiteQuery.h"
#include "storage/TalTransaction.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

int RunIndexCommand(int argc, char** argv)
{
    std::vector<std::string> words;
    bool rebuild = false;
    ProgramFolderOption programFolder; // taken, though index reads no settings
    // Starts at 2 because argv[0] and argv[1] are the program and the command word;
    // --program-folder and --rebuild may come anywhere after them.
    for (int i = 2; i < argc; ++i)
    {
        bool missingValue = false;
        if (programFolder.Take(argc, argv, i, missingValue))
        {
            if (missingValue)
                return PrintUsageError("index");
        }
        else if (std::string(argv[i]) == "--rebuild")
            rebuild = true;
        else
            words.emplace_back(argv[i]);
    }
    // Every other word is collected, so an unknown switch such as --force ends up here as a word
    // starting with "--" and is rejected.
    if (words.size() != 1 || words.front().rfind("--", 0) == 0)
        return PrintUsageError("index");
    try
    {
        TalSQLiteDatabase db(TalSQLiteDatabase::LeaveThreadingAsIs,
                             TalSQLiteDatabase::DefaultBusyTimeout);
        db.Open(words.front().c_str());
        std::vector<std::int32_t> volumes;
        if (rebuild)
        {
            TalSQLiteQuery query(&db);
            TalCatalogStatements::AddTo(query, TalCatalogStatements::SelectVolumes());
            for (query.Open(); !query.Eof(); query.Next())
                volumes.push_back(query.GetFieldAsInteger("Id"));
        }
        else
            volumes = TalNameIndex::Missing(&db);
        // A failure in one volume's transaction reaches the catch below and ends the loop, after
        // the volumes before it were already handled.
        for (std::int32_t volume : volumes)
        {
            const auto started = std::chrono::steady_clock::now();
            TalTransaction::InTransaction(
                &db, [&] { TalNameIndex::Build(&db, volume); }, TalTransaction::Kind::Immediate);
            std::printf(
                "volume %d indexed in %.2f s\n", volume,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        }
    }
    catch (const TalException& error)
    {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
