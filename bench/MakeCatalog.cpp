// Creates an empty catalog file for the import benchmark: the same statements
// the "New catalog" action runs, so quarnel-cli import has somewhere to write.
#include "catalog/TalCatalogSchema.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteDatabase.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: bench_make_catalog FILE NAME\n");
        return 2;
    }
    std::ofstream(argv[1], std::ios::binary | std::ios::trunc).close();
    try
    {
        TalSQLiteDatabase database(TalSQLiteDatabase::LeaveThreadingAsIs,
                                   TalSQLiteDatabase::DefaultBusyTimeout);
        database.Open(argv[1]);
        database.BeginTransaction();
        TalCatalogSchema::CreateCatalog(&database, argv[2], 0, "");
        database.CommitTransaction();
    }
    catch (const TalException& error)
    {
        std::fprintf(stderr, "%s\n", error.GetMessage());
        return 1;
    }
    return 0;
}
