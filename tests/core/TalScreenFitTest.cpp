/*
 * Checks that TalScreenFit::Fit moves a window's client rectangle, and shrinks it where needed, so
 * that the rectangle grown by its frame margins lies inside the available area. A window that
 * already fits comes back unchanged.
 */
#include "core/TalScreenFit.h"

#include <gtest/gtest.h>

// A window at scale 2 on a 1600 x 1000 screen sees 800 x 500; a title bar of
// 20 above the client area.
TEST(TalScreenFit, FitsTheFramedWindowIntoTheAvailableArea)
{
    const QRect screen(0, 0, 800, 500);
    const QMargins titleBar(0, 20, 0, 0);
    const QMargins frame(4, 24, 4, 4);
    const struct
    {
        const char* what;
        QRect window;
        QMargins frame;
        QRect available;
        QRect fitted;
    } cases[] = {
        {"fits already", {100, 100, 400, 300}, titleBar, screen, {100, 100, 400, 300}},
        {"main window at scale 2", {-17, -193, 917, 693}, titleBar, screen, {0, 20, 800, 480}},
        {"title bar above the top", {50, 10, 300, 200}, titleBar, screen, {50, 20, 300, 200}},
        {"past the right and bottom", {700, 450, 300, 200}, titleBar, screen, {500, 300, 300, 200}},
        {"taller than the area", {0, 0, 300, 900}, frame, screen, {4, 24, 300, 472}},
        {"wider than the area", {-50, 60, 1000, 100}, frame, screen, {4, 60, 792, 100}},
        {"a panel on the left and top",
         {0, 0, 400, 300},
         titleBar,
         {64, 32, 736, 468},
         {64, 52, 400, 300}},
        {"a second screen to the right",
         {1700, 100, 2000, 300},
         frame,
         {1600, 0, 1200, 900},
         {1604, 100, 1192, 300}},
        {"no frame", {-5, -5, 100, 100}, QMargins(), screen, {0, 0, 100, 100}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const QRect fitted = TalScreenFit::Fit(c.window, c.frame, c.available);
        EXPECT_EQ(fitted, c.fitted)
            << fitted.x() << "," << fitted.y() << " " << fitted.width() << "x" << fitted.height();
        // Every case must also meet that rule. For "main window at scale 2" the framed window
        // spans y -213 to 500 and is 713 high, so the client is cut to 800 x 480 and set at 0,20
        // under the title bar, filling the 800 x 500 area exactly.
        EXPECT_TRUE(c.available.contains(fitted.marginsAdded(c.frame)));
    }
}
