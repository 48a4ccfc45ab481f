#include "platform/TalShellOpener.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace
{
TalShellOpener::Handler& CurrentHandler()
{
    static TalShellOpener::Handler handler;
    return handler;
}
} // namespace

TalShellOpener::Handler TalShellOpener::SetHandler(Handler handler)
{
    return std::exchange(CurrentHandler(), std::move(handler));
}

bool TalShellOpener::HasHandler()
{
    return static_cast<bool>(CurrentHandler());
}

TalShellOpener::Result TalShellOpener::Open(const std::string& path)
{
    std::error_code error;
    if (path.empty() || !std::filesystem::exists(path, error))
        return Result::NotFound;
    const Handler& handler = CurrentHandler();
    if (!handler)
        return Result::Failed;
    return handler(path) ? Result::Opened : Result::Failed;
}
