#pragma once

#include "describers/TalDescribeRequest.h"
#include "describers/TalDescribeResult.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Where the import sends pictures and movies to be described, and collects
// what came of them, file by file: helper processes that work while the walk
// goes on (TalDescribeQueue), or a stand-in of a test.
class TalDescribeJobs
{
  public:
    struct Answer
    {
        std::int32_t FileId = 0;
        TalDescribeRequest::Kind Kind = TalDescribeRequest::Kind::Image;
        TalDescribeResult Result;
    };

    virtual ~TalDescribeJobs() = default;

    virtual void Submit(std::int32_t fileId, const TalDescribeRequest& request) = 0;
    // The answers in so far, in any order; waits up to waitMs milliseconds
    // for one when none is in and some are outstanding.
    virtual std::vector<Answer> Collect(int waitMs) = 0;
    // Submitted and not yet collected.
    virtual std::size_t GetOutstanding() const = 0;
    // Submitted and not yet sent to a helper.
    virtual std::size_t GetWaiting() const = 0;
};
