#pragma once

#include "platform/TalMessageSink.h"

class QMessageBox;

// Shows the application's messages and questions as real message boxes:
// modal for the application, above every other window (the splash too).
class TalMessageBoxes
{
  public:
    static void Install();
    // Title, plain text, modality and buttons of the box for a message.
    static void Prepare(QMessageBox& box, const TalMessageSink::Message& message);
};
