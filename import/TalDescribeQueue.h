#pragma once

#include "describers/TalDescribeHelperOptions.h"
#include "import/TalDescribeJobs.h"

#include <deque>
#include <memory>
#include <vector>

class TalDescribeHelper;
class TalDescribeWorker;

// Pictures and movies described by helper processes (TalDescribeHelper), one
// file per request, several helpers at once, while the caller goes on with
// its own work: Submit queues a file, Collect hands over the answers that
// are in. A helper that crashes or does not answer in time costs only its
// file's description (the answer is empty) and is started again.
//
// With no helpers every file is described at once in this process, by the
// same describers in the same order: the one-thread reference of the tests
// (the decoders are not hardened against hostile files).
class TalDescribeQueue : public TalDescribeJobs
{
  public:
    TalDescribeQueue(const TalDescribeHelperOptions& options, int helperCount);
    ~TalDescribeQueue() override;
    TalDescribeQueue(const TalDescribeQueue&) = delete;
    TalDescribeQueue& operator=(const TalDescribeQueue&) = delete;

    // One helper per processor, at least one and at most four.
    static int DefaultHelperCount();

    void Submit(std::int32_t fileId, const TalDescribeRequest& request) override;
    std::vector<Answer> Collect(int waitMs) override;
    std::size_t GetOutstanding() const override;
    std::size_t GetWaiting() const override { return _m_Waiting.size(); }
    // Helpers started so far, restarts included.
    int GetStartCount() const;

  private:
    struct Job
    {
        std::int32_t FileId = 0;
        TalDescribeRequest Request;
    };
    struct Slot
    {
        std::unique_ptr<TalDescribeHelper> Helper;
        Job Current;
    };

    // Sends waiting files to idle helpers; a file no helper takes is answered empty.
    void Dispatch();

    std::vector<Slot> _m_Slots;
    std::unique_ptr<TalDescribeWorker> _m_InProcess;
    std::deque<Job> _m_Waiting;
    std::vector<Answer> _m_Ready;
};
