#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

class TalSQLiteQuery;

// One statement as its lines and the values to bind by name. Values never go
// into the text, whatever characters the user typed.
struct TalSearchStatement
{
    struct Parameter
    {
        std::string name;
        std::variant<double, std::int64_t, std::string> value;
    };

    std::vector<std::string> lines;
    std::vector<Parameter> parameters;

    // Clears the query, adds every line, prepares and binds.
    void ApplyTo(TalSQLiteQuery& query) const;
    std::string Text() const; // the lines joined as AddSQL joins them
    const Parameter* Find(const std::string& name) const;
};
