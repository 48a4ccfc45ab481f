#pragma once

#include "platform/TalMessageSink.h"

#include <deque>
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

  private:
    TalMessageSink::Handler _m_Previous;
};
