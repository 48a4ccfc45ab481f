#include "storage/TalTransaction.h"

#include "storage/TalSQLiteDatabase.h"

TalTransaction::TalTransaction(TalSQLiteDatabase* database, Kind kind) : _m_Database(database)
{
    _m_Database->BeginTransaction(static_cast<std::int8_t>(kind));
}

TalTransaction::~TalTransaction()
{
    // The connection may have been closed under us; then SQLite has already
    // rolled the transaction back and there is nothing left to stop.
    if (!_m_Committed && _m_Database->GetHandle() != nullptr && _m_Database->GetInTransaction())
        _m_Database->ForceTransactionToStop();
}

void TalTransaction::Commit()
{
    _m_Database->CommitTransaction();
    _m_Committed = true;
}
