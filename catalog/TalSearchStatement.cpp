/*
 * Turns a built statement into a prepared, bound query, renders its lines as one text, and looks
 * up a parameter by name. ApplyTo must add every line before Prepare and bind only after it.
 */
#include "catalog/TalSearchStatement.h"

#include "storage/TalSQLiteQuery.h"

void TalSearchStatement::ApplyTo(TalSQLiteQuery& query) const
{
    query.Clear();
    for (const std::string& line : lines)
        query.AddSQL(line);
    query.Prepare();
    for (const Parameter& parameter : parameters)
    {
        const char* name = parameter.name.c_str();
        // Each value binds by the type its variant holds: the time ranges as doubles, the sizes as
        // 64-bit integers, and the patterns as strings.
        if (const auto* real = std::get_if<double>(&parameter.value))
            query.SetParamAsDouble(name, *real);
        else if (const auto* integer = std::get_if<std::int64_t>(&parameter.value))
            query.SetParamAsInteger64(name, *integer);
        else
            query.SetParamAsString(name, std::get<std::string>(parameter.value));
    }
}

std::string TalSearchStatement::Text() const
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

const TalSearchStatement::Parameter* TalSearchStatement::Find(const std::string& name) const
{
    // A linear search returns the first parameter with that name, or null when none matches.
    for (const Parameter& parameter : parameters)
        if (parameter.name == name)
            return &parameter;
    return nullptr;
}
