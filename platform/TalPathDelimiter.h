#pragma once

// The one place that spells the host's path separator; everything else uses these.
inline constexpr char TalPathDelimiter = '/';
inline constexpr const char* TalPathDelimiterText = "/";
