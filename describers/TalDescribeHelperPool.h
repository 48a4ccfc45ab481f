#pragma once

#include "describers/TalDescribeHelper.h"

#include <memory>
#include <vector>

// Several describe helpers working at once (one per core), fed from the one
// calling thread: each file goes to the next idle helper, and answers are
// collected as they come. A helper's crash or time-out costs only its file.
class TalDescribeHelperPool
{
  public:
    explicit TalDescribeHelperPool(const TalDescribeHelperOptions& options, int helperCount = 2);

    // The results in the order of the requests.
    std::vector<TalDescribeResult> DescribeAll(const std::vector<TalDescribeRequest>& requests);
    int GetHelperCount() const { return static_cast<int>(_m_Helpers.size()); }
    // Helpers started so far, over all slots.
    int GetStartCount() const;

  private:
    std::vector<std::unique_ptr<TalDescribeHelper>> _m_Helpers;
};
