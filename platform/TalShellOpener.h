#pragma once

#include <functional>
#include <string>

// Opens a catalogued file or folder at its original location with the
// desktop's default application. What actually opens it is a replaceable
// handler: the desktop program installs one over the desktop services, tests
// install a recorder, and without one nothing is launched.
class TalShellOpener
{
  public:
    enum class Result
    {
        Opened,
        NotFound, // nothing exists at that path (a dangling link neither)
        Failed    // the handler could not open it, or there is no handler
    };

    // The handler gets an existing absolute or relative path and returns
    // whether it could be handed on.
    using Handler = std::function<bool(const std::string& path)>;

    // Installs a handler and returns the previous one (empty for none).
    static Handler SetHandler(Handler handler);
    static bool HasHandler();

    static Result Open(const std::string& path);
};
