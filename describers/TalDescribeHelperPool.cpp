/*
 * Works through a list of requests with several helpers at once: each round hands the next
 * requests to idle helpers, polls the busy helpers' sockets together up to the earliest deadline,
 * then lets each one receive or expire. working maps a helper to its request index, so results
 * stay in request order, and done counts finished requests until all are.
 */
#include "describers/TalDescribeHelperPool.h"

#include <algorithm>
#include <poll.h>

TalDescribeHelperPool::TalDescribeHelperPool(const TalDescribeHelperOptions& options,
                                             int helperCount)
{
    // At least one helper, also for a count of 0 or less.
    for (int i = 0; i < std::max(helperCount, 1); ++i)
        _m_Helpers.push_back(std::make_unique<TalDescribeHelper>(options));
}

int TalDescribeHelperPool::GetStartCount() const
{
    int count = 0;
    for (const auto& helper : _m_Helpers)
        count += helper->GetStartCount();
    return count;
}

std::vector<TalDescribeResult>
TalDescribeHelperPool::DescribeAll(const std::vector<TalDescribeRequest>& requests)
{
    // A file whose helper is lost keeps its default result here.
    std::vector<TalDescribeResult> results(requests.size());
    // Which request each helper works on.
    std::vector<std::size_t> working(_m_Helpers.size(), 0);
    std::size_t next = 0;
    std::size_t done = 0;
    while (done < requests.size())
    {
        for (std::size_t h = 0; h < _m_Helpers.size() && next < requests.size(); ++h)
        {
            if (_m_Helpers[h]->IsBusy())
                continue;
            working[h] = next;
            // A helper that cannot start leaves its file without description.
            if (!_m_Helpers[h]->Send(requests[next]))
                ++done;
            ++next;
        }
        std::vector<pollfd> waiting;
        std::vector<std::size_t> owners;
        std::int64_t deadline = INT64_MAX;
        for (std::size_t h = 0; h < _m_Helpers.size(); ++h)
            if (_m_Helpers[h]->IsBusy())
            {
                waiting.push_back({_m_Helpers[h]->GetFd(), POLLIN, 0});
                owners.push_back(h);
                deadline = std::min(deadline, _m_Helpers[h]->GetDeadline());
            }
        // Every Send of this round failed: the next round hands out the remaining requests.
        if (waiting.empty())
            continue;
        // A passed deadline gives 0, so poll returns at once; the cap keeps poll's int argument
        // from overflowing.
        const std::int64_t left = std::max<std::int64_t>(0, deadline - TalDescribeHelper::NowMs());
        poll(waiting.data(), waiting.size(),
             static_cast<int>(std::min<std::int64_t>(left, INT32_MAX)));
        const std::int64_t now = TalDescribeHelper::NowMs();
        for (std::size_t i = 0; i < waiting.size(); ++i)
        {
            TalDescribeHelper& helper = *_m_Helpers[owners[i]];
            TalDescribeResult& result = results[working[owners[i]]];
            // revents also reports a hang-up, which Receive takes as the helper's end.
            if (waiting[i].revents != 0 && helper.Receive(result))
                ++done;
            else if (helper.IsBusy() && now >= helper.GetDeadline())
            {
                helper.Expire(result);
                ++done;
            }
        }
    }
    return results;
}
