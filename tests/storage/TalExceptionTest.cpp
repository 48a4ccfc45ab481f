/*
 * Checks that TalException keeps a message of up to 1023 characters, cuts longer ones there, keeps
 * the cut text in copies, and turns a null text into an empty one.
 */
#include "storage/TalException.h"

#include <gtest/gtest.h>

TEST(TalException, KeepsShortMessagesAndCutsLongOnesAt1023)
{
    EXPECT_STREQ(TalException("[TalFileStream::Read] An error has occured when reading!").what(),
                 "[TalFileStream::Read] An error has occured when reading!");
    const std::string longText(5000, 'x');
    const TalException cut(longText);
    EXPECT_EQ(std::string(cut.what()), std::string(1023, 'x'));
    const TalException copy = cut; // copied whole, still cut at the same place
    EXPECT_EQ(std::string(copy.what()).size(), 1023u);
    EXPECT_STREQ(TalException(static_cast<const char*>(nullptr)).what(), "");
}
