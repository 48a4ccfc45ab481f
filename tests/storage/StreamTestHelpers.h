#pragma once

#include "storage/TalException.h"
#include "storage/TalMemoryStream.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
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

// Bytes from a fixed seed over an alphabet of `letters` symbols: 256 letters
// do not compress, a few letters compress like text.
inline std::string RandomBytes(std::size_t count, unsigned letters = 256, unsigned seed = 7)
{
    std::string bytes(count, '\0');
    std::uint32_t state = seed;
    for (std::size_t i = 0; i < count; ++i)
    {
        state = state * 1664525u + 1013904223u;
        bytes[i] = static_cast<char>('a' + (state >> 16) % letters);
    }
    return bytes;
}

inline std::string MemoryContent(TalMemoryStream& stream)
{
    return std::string(static_cast<const char*>(stream.GetMemory()),
                       static_cast<std::size_t>(stream.GetSize()));
}

// A memory stream holding the bytes, positioned at its beginning.
inline std::unique_ptr<TalMemoryStream> StreamOf(const std::string& bytes)
{
    auto stream = std::make_unique<TalMemoryStream>();
    stream->Write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    stream->SetPosition(0);
    return stream;
}

// Runs a shell command of the test (a Debian tool making a fixture).
inline int RunTool(const std::string& command)
{
    return std::system(command.c_str());
}

// Compared without printing megabytes on failure.
inline bool StartsWith(const std::string& whole, const std::string& prefix)
{
    return whole.size() >= prefix.size() && whole.compare(0, prefix.size(), prefix) == 0;
}
