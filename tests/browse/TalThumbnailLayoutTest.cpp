#include "browse/TalThumbnailLayout.h"

#include <gtest/gtest.h>

TEST(TalThumbnailLayout, ImagePanel)
{
    struct Case
    {
        int w, h;
        int area, imageWidth, imageHeight, x, y;
    };
    const Case cases[] = {
        {96, 72, 100, 100, 100, 2, 12}, // small: centred in 100 x 100
        {40, 30, 100, 100, 100, 30, 33},
        {95, 96, 100, 100, 100, 2, 0},
        {128, 96, 132, 132, 100, 2, 0}, // wide and low: 100 high
        {128, 60, 132, 132, 100, 2, 18},
        {128, 128, 132, 132, 132, 2, 2}, // large: 2-pixel margin
        {97, 97, 101, 101, 101, 2, 2},
        // A portrait at the usual 128 pixels keeps its whole height.
        {96, 128, 100, 100, 132, 2, 2},
        {50, 200, 100, 100, 204, 25, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        const TalThumbnailLayout::Placement p = TalThumbnailLayout::ImagePanel(c.w, c.h);
        EXPECT_EQ(p.areaWidth, c.area);
        EXPECT_EQ(p.imageWidth, c.imageWidth);
        EXPECT_EQ(p.imageHeight, c.imageHeight);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
    }
}

TEST(TalThumbnailLayout, MediaStrip)
{
    const TalThumbnailLayout::Placement p = TalThumbnailLayout::MediaStrip(640, 96);
    EXPECT_EQ(p.areaWidth, 100); // the strip's height
    EXPECT_EQ(p.imageWidth, 644);
    EXPECT_EQ(p.imageHeight, 100);
    EXPECT_EQ(p.x, 2);
    EXPECT_EQ(p.y, 2);
    EXPECT_EQ(TalThumbnailLayout::CentredLeft(800, 644), 78);
    EXPECT_EQ(TalThumbnailLayout::CentredLeft(600, 644), -22); // wider than the strip
}
