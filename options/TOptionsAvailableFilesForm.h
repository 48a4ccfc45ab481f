#pragma once

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

class QListWidget;
class QPushButton;
class TalOptions;

// The "Available Files" window of the options: the extensions that still use
// the generic icon, one of which the user gives to an icon. OK closes only
// with an entry selected; Cancel or Escape close without a choice.
class TOptionsAvailableFilesForm : public QDialog
{
    Q_OBJECT

  public:
    explicit TOptionsAvailableFilesForm(QWidget* parent = nullptr);

    // Fills the list from the settings, the first entry selected; false
    // after a failure (shown), when the window must not open.
    bool Prepare(TalOptions& options);
    // Shows the prepared window modally: the chosen extension after OK.
    std::optional<std::string> Execute();

    void BOKClick();

    QListWidget* LBIconsAsociation;
    QPushButton* BOK;
    QPushButton* BCancel;

  private:
    std::vector<std::string> _m_Extensions;
};
