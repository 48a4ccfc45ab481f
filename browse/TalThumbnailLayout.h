#pragma once

// Where a thumbnail of w x h pixels goes in the description panel.
class TalThumbnailLayout
{
  public:
    struct Placement
    {
        int areaWidth = 0; // the thumbnail area (image panel) or strip height (media panel)
        int imageWidth = 0;
        int imageHeight = 0;
        int x = 0; // where the picture is drawn inside the image
        int y = 0;
    };

    // The image panel: small pictures are centred in a 100 x 100 image, larger
    // ones get a 2-pixel margin (and 100 pixels of height while they are low);
    // a narrow one taller than 96 pixels keeps the width 100, centred, with
    // its whole height.
    static Placement ImagePanel(int width, int height);

    // The media strip: the image is the picture with a 2-pixel margin, the
    // strip as high as the image (areaWidth holds that height), the image
    // centred in a strip of stripWidth.
    static Placement MediaStrip(int width, int height);
    static int CentredLeft(int stripWidth, int imageWidth) { return (stripWidth - imageWidth) / 2; }
};
