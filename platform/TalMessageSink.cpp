/*
 * Keeps one process-wide handler in a function-local static that exists from first use. Show hands
 * each message to the handler when one is installed. The convenience calls only build a Message
 * with a fixed title and default answer.
 */
#include "platform/TalMessageSink.h"

#include <cstdio>
#include <utility>

namespace
{
TalMessageSink::Handler& CurrentHandler()
{
    static TalMessageSink::Handler handler;
    return handler;
}
} // namespace

TalMessageSink::Handler TalMessageSink::SetHandler(Handler handler)
{
    return std::exchange(CurrentHandler(), std::move(handler));
}

TalMessageSink::Answer TalMessageSink::Show(const Message& message)
{
    // Without a handler nothing waits for a user: the text is printed and questions resolve to the
    // caller's default, which AskYesNo then compares with Yes.
    if (CurrentHandler())
        return CurrentHandler()(message);
    std::fprintf(stderr, "%s: %s\n", message.title.c_str(), message.text.c_str());
    return message.defaultAnswer;
}

void TalMessageSink::ShowError(const std::string& text)
{
    Show({Kind::Error, "ERROR", text, Answer::Ok});
}

void TalMessageSink::ShowInfo(const std::string& text)
{
    Show({Kind::Information, "INFO", text, Answer::Ok});
}

bool TalMessageSink::AskYesNo(const std::string& title, const std::string& text,
                              Answer defaultAnswer)
{
    return Show({Kind::Question, title, text, defaultAnswer}) == Answer::Yes;
}
