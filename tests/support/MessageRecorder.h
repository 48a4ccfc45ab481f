#pragma once

#include "platform/TalMessageSink.h"

#include <deque>
#include <functional>
#include <vector>

// Records every message box while it lives and answers questions from a queue
// (default answer when the queue is empty); restores the previous handler.
class MessageRecorder
{
  public:
    MessageRecorder()
    {
        _m_Previous = TalMessageSink::SetHandler(
            [this](const TalMessageSink::Message& message)
            {
                Messages.push_back(message);
                if (OnMessage)
                    OnMessage(message);
                if (message.kind != TalMessageSink::Kind::Question || Answers.empty())
                    return message.defaultAnswer;
                const TalMessageSink::Answer answer = Answers.front();
                Answers.pop_front();
                return answer;
            });
    }
    ~MessageRecorder() { TalMessageSink::SetHandler(std::move(_m_Previous)); }

    std::vector<TalMessageSink::Message> Messages;
    std::deque<TalMessageSink::Answer> Answers;
    // Runs while a box would be up: input a user gives meanwhile.
    std::function<void(const TalMessageSink::Message&)> OnMessage;

  private:
    TalMessageSink::Handler _m_Previous;
};
