#pragma once

// Lets the windows repaint and their timers run during a long listing. The
// listing asks after every row and SQLite every few steps; pending events
// are processed at most every Interval milliseconds, since processing them
// for each of 50,000 rows would cost more than the listing itself. User
// input waits until the listing ends, so a click cannot start a second
// listing inside the first one.
class TalMessagePump
{
  public:
    static constexpr int Interval = 25;

    static void Pump();
    // The same as an SQLite progress routine: never interrupts the statement.
    static int Routine(void* connection);
};
