/*
 * Computes file checksums on one worker thread that is fed from a job deque guarded by one mutex.
 * Add queues a path with its key and starts the thread with the first job. Run takes the jobs
 * oldest first and appends one Result for each, and Take swaps out all finished results. The
 * outstanding count rises in Add and falls only in Take. Wait sleeps on the result condition until
 * a result is in or that count is zero. The destructor drops queued jobs, raises the abandon flag
 * for the read in progress and joins the thread.
 */
#include "import/TalChecksumReader.h"

#include "describers/TalFileChecksum.h"
#include "platform/TalShortPath.h"

#include <cstring>
#include <exception>

TalChecksumReader::~TalChecksumReader()
{
    {
        // Closing is set and pending jobs are dropped under the lock, so Run, on waking, returns
        // instead of taking another job.
        std::lock_guard<std::mutex> lock(_m_Lock);
        _m_Closing = true;
        _m_Jobs.clear();
    }
    // Set outside the lock for the file being read: once the counted callback sees it, the
    // callback returns false.
    _m_Abandon = true;
    _m_JobAdded.notify_all();
    if (_m_Thread.joinable())
        _m_Thread.join();
}

void TalChecksumReader::Add(std::string path, std::int32_t key)
{
    {
        std::lock_guard<std::mutex> lock(_m_Lock);
        _m_Jobs.push_back({std::move(path), key});
        ++_m_Outstanding;
    }
    // Started with the first file, so an import without files starts no thread.
    if (!_m_Thread.joinable())
        _m_Thread = std::thread([this] { Run(); });
    _m_JobAdded.notify_one();
}

std::vector<TalChecksumReader::Result> TalChecksumReader::Take()
{
    std::lock_guard<std::mutex> lock(_m_Lock);
    std::vector<Result> taken;
    taken.swap(_m_Results);
    // A result stays outstanding until the caller has taken it here, so Wait's zero-outstanding
    // test means every added file has been handed over.
    _m_Outstanding -= taken.size();
    return taken;
}

void TalChecksumReader::Wait(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(_m_Lock);
    _m_ResultReady.wait_for(lock, timeout,
                            [this] { return !_m_Results.empty() || _m_Outstanding == 0; });
}

std::size_t TalChecksumReader::Outstanding() const
{
    std::lock_guard<std::mutex> lock(_m_Lock);
    return _m_Outstanding;
}

void TalChecksumReader::Run()
{
    TalFileChecksum checksum;
    const auto counted = [this](std::size_t bytes)
    {
        _m_BytesRead.fetch_add(bytes, std::memory_order_relaxed);
        return !_m_Abandon.load(std::memory_order_relaxed);
    };
    for (;;)
    {
        Job job;
        {
            std::unique_lock<std::mutex> lock(_m_Lock);
            _m_JobAdded.wait(lock, [this] { return _m_Closing || !_m_Jobs.empty(); });
            if (_m_Closing)
                return;
            job = std::move(_m_Jobs.front());
            _m_Jobs.pop_front();
        }
        Result result;
        result.Key = job.Key;
        // A path longer than the system takes is read through a folder's handle.
        const TalShortPath reachable(job.Path);
        try
        {
            if (!reachable.Reached())
                result.Error = "[TalChecksumReader] Can't reach " + job.Path + ": " +
                               std::strerror(reachable.Error());
            else
                result.Value = checksum.Compute(reachable.Get(), counted);
        }
        catch (const std::exception& error)
        {
            // An unreadable file has no checksum; the caller decides what to say.
            result.Error = error.what();
            // The error text may name the reachable path; when that differs from the caller's
            // path, its first mention is replaced by the caller's path.
            const std::size_t at = result.Error.find(reachable.Get());
            if (at != std::string::npos && reachable.Get() != job.Path)
                result.Error.replace(at, reachable.Get().size(), job.Path);
        }
        {
            std::lock_guard<std::mutex> lock(_m_Lock);
            _m_Results.push_back(std::move(result));
        }
        _m_ResultReady.notify_all();
    }
}
