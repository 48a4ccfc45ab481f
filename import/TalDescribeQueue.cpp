/*
 * Spreads describe requests over helper slots, each holding one helper and the job it is working
 * on. Submit queues a job, and Dispatch hands queued jobs to idle helpers. Collect polls the busy
 * helpers until an answer arrives or the earliest deadline passes, turns answers and expired
 * helpers into Answers, refills freed helpers and hands over everything that is ready. With no
 * helpers, each request is described at once in this process and goes straight to the ready list.
 */
#include "import/TalDescribeQueue.h"

#include "describers/TalDescribeHelper.h"
#include "describers/TalDescribeWorker.h"

#include <algorithm>
#include <climits>
#include <poll.h>
#include <thread>

TalDescribeQueue::TalDescribeQueue(const TalDescribeHelperOptions& options, int helperCount)
{
    if (helperCount <= 0)
        _m_InProcess = std::make_unique<TalDescribeWorker>();
    for (int i = 0; i < helperCount; ++i)
        _m_Slots.push_back({std::make_unique<TalDescribeHelper>(options), {}});
}

TalDescribeQueue::~TalDescribeQueue() = default;

int TalDescribeQueue::DefaultHelperCount()
{
    // hardware_concurrency gives 0 when it is unknown, which the clamp raises to 1; 16 processors
    // give 4.
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4);
}

int TalDescribeQueue::GetStartCount() const
{
    int count = 0;
    for (const Slot& slot : _m_Slots)
        count += slot.Helper->GetStartCount();
    return count;
}

std::size_t TalDescribeQueue::GetOutstanding() const
{
    std::size_t busy = 0;
    for (const Slot& slot : _m_Slots)
        busy += slot.Helper->IsBusy() ? 1 : 0;
    // A job counts while it is waiting, while its slot's helper is busy, or while it is ready and
    // not yet collected.
    return _m_Waiting.size() + busy + _m_Ready.size();
}

void TalDescribeQueue::Submit(std::int32_t fileId, const TalDescribeRequest& request)
{
    if (_m_InProcess != nullptr)
    {
        _m_Ready.push_back({fileId, request.RequestKind, _m_InProcess->Describe(request)});
        return;
    }
    _m_Waiting.push_back({fileId, request});
    Dispatch();
}

void TalDescribeQueue::Dispatch()
{
    for (Slot& slot : _m_Slots)
    {
        // If a slot stays idle after a failed Send, the loop gives it the next waiting job; the
        // failed file is answered with an empty result.
        while (!slot.Helper->IsBusy() && !_m_Waiting.empty())
        {
            slot.Current = std::move(_m_Waiting.front());
            _m_Waiting.pop_front();
            if (!slot.Helper->Send(slot.Current.Request))
                _m_Ready.push_back({slot.Current.FileId, slot.Current.Request.RequestKind, {}});
        }
    }
}

std::vector<TalDescribeJobs::Answer> TalDescribeQueue::Collect(int waitMs)
{
    Dispatch();
    std::vector<pollfd> watched;
    std::vector<Slot*> owners;
    std::int64_t deadline = INT64_MAX;
    for (Slot& slot : _m_Slots)
        if (slot.Helper->IsBusy())
        {
            watched.push_back({slot.Helper->GetFd(), POLLIN, 0});
            owners.push_back(&slot);
            deadline = std::min(deadline, slot.Helper->GetDeadline());
        }
    if (!watched.empty())
    {
        const std::int64_t now = TalDescribeHelper::NowMs();
        const std::int64_t untilDeadline = std::max<std::int64_t>(0, deadline - now);
        // With answers already ready, poll only checks. Otherwise it waits up to waitMs but not
        // past the earliest deadline: waitMs 50 with a deadline 20 ms away waits 20.
        const int timeout =
            _m_Ready.empty() ? static_cast<int>(std::min<std::int64_t>(waitMs, untilDeadline)) : 0;
        poll(watched.data(), watched.size(), std::max(timeout, 0));
        const std::int64_t after = TalDescribeHelper::NowMs();
        for (std::size_t i = 0; i < watched.size(); ++i)
        {
            Slot& slot = *owners[i];
            TalDescribeResult result;
            bool answered = false;
            if (watched[i].revents != 0)
                answered = slot.Helper->Receive(result);
            // A helper still silent at its deadline is expired, and the result Expire fills goes
            // out for the slot's file.
            if (!answered && slot.Helper->IsBusy() && after >= slot.Helper->GetDeadline())
            {
                slot.Helper->Expire(result);
                answered = true;
            }
            if (answered)
                _m_Ready.push_back(
                    {slot.Current.FileId, slot.Current.Request.RequestKind, std::move(result)});
        }
        Dispatch();
    }
    std::vector<Answer> answers;
    answers.swap(_m_Ready);
    return answers;
}
