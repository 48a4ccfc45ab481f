/*
 * Tests that MessageRecorder captures every TalMessageSink call in order, answers questions from
 * its queued Answers, and on leaving scope puts back the handler set before it.
 */
#include "platform/TalMessageSink.h"

#include "tests/support/MessageRecorder.h"

#include <gtest/gtest.h>

TEST(TalMessageSink, RecorderSeesBoxesAndAnswersQuestions)
{
    MessageRecorder recorder;
    recorder.Answers.push_back(TalMessageSink::Answer::Yes);
    TalMessageSink::ShowError("[X::Y] broken");
    EXPECT_TRUE(TalMessageSink::AskYesNo("Delete catalog", "Are you sure?"));
    EXPECT_FALSE(TalMessageSink::AskYesNo("Delete catalog", "Are you sure?")); // default No
    TalMessageSink::ShowInfo("Volume created!");

    // Four messages: the error, both questions and the info box, so index 3 is the info.
    ASSERT_EQ(recorder.Messages.size(), 4u);
    EXPECT_EQ(recorder.Messages[0].title, "ERROR");
    EXPECT_EQ(recorder.Messages[0].text, "[X::Y] broken");
    EXPECT_EQ(recorder.Messages[1].kind, TalMessageSink::Kind::Question);
    EXPECT_EQ(recorder.Messages[3].title, "INFO");
}

TEST(TalMessageSink, RecorderRestoresThePreviousHandler)
{
    int outer = 0;
    TalMessageSink::SetHandler(
        [&](const TalMessageSink::Message&)
        {
            ++outer;
            return TalMessageSink::Answer::Ok;
        });
    {
        MessageRecorder recorder;
        TalMessageSink::ShowError("inner");
    }
    TalMessageSink::ShowError("outer");
    EXPECT_EQ(outer, 1);
    // Clears the handler, whose lambda refers to the local outer, before that variable goes out of
    // scope.
    TalMessageSink::SetHandler({});
}
