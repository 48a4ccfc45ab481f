#pragma once

// Processes the pending events of the application and returns 0, so that a
// long SQLite statement that calls it as its progress routine goes on while
// the windows stay responsive. Does nothing without an application object.
int ProcessMessagesRoutine(void* connection = nullptr);
