#pragma once

// Makes every drop-down and pop-up menu of the application slightly
// translucent (alpha 224 of 255) where the window system composes windows.
// Installing twice changes nothing; needs the application object.
class TalMenuTranslucency
{
  public:
    static constexpr int Alpha = 224;

    static void Install();
    static bool IsInstalled();
};
