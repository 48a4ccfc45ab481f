#pragma once

// Shows the application's messages and questions as real message boxes:
// modal for the application, above every other window (the splash too).
class TalMessageBoxes
{
  public:
    static void Install();
};
