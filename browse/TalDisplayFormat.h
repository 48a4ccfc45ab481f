#pragma once

#include <string>

// The display settings every list shows its dates and sizes with, read once
// at start-up.
struct TalDisplayFormat
{
    std::string DateTimeFormat = "yyyy'/'mm'/'dd hh':'nn':'ss";
    int SizeFormat = 0; // 0 or less: plain bytes
};
