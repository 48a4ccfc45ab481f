#pragma once

#include "storage/TalException.h"

#include <fstream>
#include <iterator>
#include <string>

// The TalException text an action raises, or "no exception".
template <typename Action> std::string MessageOf(Action&& action)
{
    try
    {
        action();
    }
    catch (const TalException& e)
    {
        return e.what();
    }
    return "no exception";
}

inline std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Deterministic bytes that do not repeat within 251.
inline std::string PatternBytes(std::size_t count, unsigned seed = 1)
{
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>((i * 131 + seed * 7) % 251);
    return bytes;
}
