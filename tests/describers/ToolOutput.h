#pragma once

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>

// The standard output of a shell command; throws when the command fails.
inline std::string RunTool(const std::string& command)
{
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        throw std::runtime_error("cannot run " + command);
    std::string output;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, got);
    if (::pclose(pipe) != 0)
        throw std::runtime_error("failed: " + command);
    return output;
}

// "Name: value" lines (as pdfinfo and exiftool -s2 print them) by name;
// the value is trimmed of the padding that follows the colon.
inline std::map<std::string, std::string> ParseToolFields(const std::string& output)
{
    std::map<std::string, std::string> fields;
    std::size_t start = 0;
    while (start < output.size())
    {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        const std::string line = output.substr(start, end - start);
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos)
        {
            std::size_t value = colon + 1;
            while (value < line.size() && line[value] == ' ')
                ++value;
            fields[line.substr(0, colon)] = line.substr(value);
        }
        start = end + 1;
    }
    return fields;
}
