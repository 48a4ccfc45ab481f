#pragma once

class QWidget;

// While a long operation runs, user input and close requests reach only the
// operation's own window (its Stop button works throughout), so that nothing
// else can start, change the open catalog or free a connection under the
// running statement. Held for the whole operation from its first step: the
// events processed inside SQLite's progress routine then find every other
// window deaf. Nested scopes narrow to the innermost owner.
class TalBusyState
{
  public:
    // owner: the window whose controls stay usable; nullptr: none of them. A
    // modal box the operation opens (a question, an error) is always usable.
    explicit TalBusyState(QWidget* owner);
    ~TalBusyState();
    TalBusyState(const TalBusyState&) = delete;
    TalBusyState& operator=(const TalBusyState&) = delete;

    static bool Active();
    // Whether input aimed at the widget would reach it now.
    static bool Admits(const QWidget* widget);

  private:
    QWidget* _m_PreviousOwner;
    bool _m_PreviousActive;
};
