#pragma once

#include <string>
#include <vector>

class QApplication;

// The program entry after the application object exists: title, hidden
// cursor, the splash for splashMilliseconds, the windows in their fixed order
// (the main window first, whose creation runs the start-up), then the message
// loop. Returns the exit code; 1 when the start-up failed (its message was shown).
// programPath is the settings folder; documents are catalog files to open once
// the main window shows.
int RunQuarnel(QApplication& application, const std::string& programPath,
               int splashMilliseconds = 2500, const std::vector<std::string>& documents = {});
