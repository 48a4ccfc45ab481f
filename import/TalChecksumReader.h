#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Hashes files (TalFileChecksum) in a thread of its own, in the order they
// were added, while the caller goes on walking; it touches no database and no
// Qt object. The caller takes the results and stores them on its own thread.
class TalChecksumReader
{
  public:
    struct Result
    {
        std::int32_t Key = 0;
        std::optional<std::string> Value; // nullopt: not a regular file, or unreadable
        std::string Error;                // why it could not be read, else empty
    };

    TalChecksumReader() = default;
    // Abandons the file being read and waits for the thread.
    ~TalChecksumReader();
    TalChecksumReader(const TalChecksumReader&) = delete;
    TalChecksumReader& operator=(const TalChecksumReader&) = delete;

    void Add(std::string path, std::int32_t key);
    // The results finished so far, oldest first.
    std::vector<Result> Take();
    // Returns once a result is ready, nothing is outstanding, or the time is up.
    void Wait(std::chrono::milliseconds timeout);
    // Added and not yet taken.
    std::size_t Outstanding() const;
    std::uint64_t BytesRead() const { return _m_BytesRead.load(std::memory_order_relaxed); }

  private:
    struct Job
    {
        std::string Path;
        std::int32_t Key;
    };

    void Run();

    mutable std::mutex _m_Lock;
    std::condition_variable _m_JobAdded;
    std::condition_variable _m_ResultReady;
    std::deque<Job> _m_Jobs;
    std::vector<Result> _m_Results;
    std::size_t _m_Outstanding = 0;
    bool _m_Closing = false;
    std::atomic<bool> _m_Abandon{false};
    std::atomic<std::uint64_t> _m_BytesRead{0};
    std::thread _m_Thread;
};
