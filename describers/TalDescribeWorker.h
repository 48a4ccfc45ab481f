#pragma once

#include "describers/TalDescribeRequest.h"
#include "describers/TalDescribeResult.h"

#include <memory>

namespace TALFREEIMAGE
{
class TalFreeImage;
}
namespace TALMEDIAINFO
{
class TalMediaInfo;
}

// Runs the picture and movie describers on one file in this process, in the
// order the import calls them. The helper process uses it for each request;
// on its own it serves trusted files and measurements. The describers are
// made on first use and kept.
class TalDescribeWorker
{
  public:
    TalDescribeWorker();
    ~TalDescribeWorker();
    TalDescribeWorker(const TalDescribeWorker&) = delete;
    TalDescribeWorker& operator=(const TalDescribeWorker&) = delete;

    // A describer's TalException gives a result without description, as the
    // import treats it; a missing FreeImage or MediaInfo library too.
    TalDescribeResult Describe(const TalDescribeRequest& request);

  private:
    TalDescribeResult DescribeImage(const TalDescribeRequest& request);
    TalDescribeResult DescribeMedia(const TalDescribeRequest& request);

    std::unique_ptr<TALFREEIMAGE::TalFreeImage> _m_Image;
    std::unique_ptr<TALMEDIAINFO::TalMediaInfo> _m_Media;
};
