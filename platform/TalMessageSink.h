#pragma once

#include <functional>
#include <string>

// Every message box and question of the application goes through here, so a
// test can record or answer them instead of blocking on a window. The desktop
// program installs a handler that shows real boxes; without one, messages go
// to standard error and questions get their default answer.
class TalMessageSink
{
  public:
    enum class Kind
    {
        Error,       // "ERROR" box with an error icon
        Information, // "INFO" box
        Warning,
        Question // Yes/No box; the answer is the result
    };

    enum class Answer
    {
        Ok,
        Yes,
        No,
        Cancel
    };

    struct Message
    {
        Kind kind = Kind::Error;
        std::string title;
        std::string text;
        Answer defaultAnswer = Answer::Ok;
    };

    using Handler = std::function<Answer(const Message&)>;

    // Installs a handler and returns the previous one (empty for the default).
    static Handler SetHandler(Handler handler);

    static Answer Show(const Message& message);
    static void ShowError(const std::string& text);
    static void ShowInfo(const std::string& text);
    // A Yes/No question titled by the action; true for Yes.
    static bool AskYesNo(const std::string& title, const std::string& text,
                         Answer defaultAnswer = Answer::No);
};
