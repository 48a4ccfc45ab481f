#pragma once

#include <QApplication>

// The application object: an error that escapes an event handler is shown as
// every other error is, and the program goes on, instead of Qt ending it.
class TalApplication : public QApplication
{
  public:
    TalApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
