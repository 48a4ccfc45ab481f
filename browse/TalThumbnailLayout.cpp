/*
 * Computes where a thumbnail sits. ImagePanel chooses among three cases by whether each side is
 * over 96 pixels, which is the 100-pixel box less a 2-pixel margin on each side. MediaStrip always
 * adds the margin.
 */
#include "browse/TalThumbnailLayout.h"

TalThumbnailLayout::Placement TalThumbnailLayout::ImagePanel(int width, int height)
{
    Placement placement;
    if (width < 97)
    {
        placement.areaWidth = 100;
        placement.imageWidth = 100;
        // The picture is centred in the 96 usable pixels, then shifted by the left margin: width
        // 60 gives (96 - 60) / 2 + 2 = 20.
        placement.x = (96 - width) / 2 + 2;
        // A narrow but tall picture (a portrait at the usual 128 pixels) gets
        // its full height rather than losing its top and bottom.
        placement.imageHeight = height < 97 ? 100 : height + 4;
        placement.y = height < 97 ? (96 - height) / 2 : 2;
    }
    else if (height < 97)
    {
        placement.areaWidth = width + 4;
        placement.imageWidth = width + 4;
        placement.imageHeight = 100;
        placement.x = 2;
        placement.y = (96 - height) / 2;
    }
    else
    {
        placement.areaWidth = width + 4;
        placement.imageWidth = width + 4;
        placement.imageHeight = height + 4;
        placement.x = 2;
        placement.y = 2;
    }
    return placement;
}

TalThumbnailLayout::Placement TalThumbnailLayout::MediaStrip(int width, int height)
{
    Placement placement;
    // This holds the strip height, not a width.
    placement.areaWidth = height + 4;
    placement.imageWidth = width + 4;
    placement.imageHeight = height + 4;
    placement.x = 2;
    placement.y = 2;
    return placement;
}
