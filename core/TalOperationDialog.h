#pragma once

#include <QDialog>

class QAbstractButton;

// A dialog whose long operation runs inside it. Escape hides it only when its
// Close button is enabled, and a close request is refused while the operation
// runs, since the operation still reads through the dialog's connections.
class TalOperationDialog : public QDialog
{
  public:
    TalOperationDialog(QWidget* parent, Qt::WindowFlags flags = {});

  protected:
    // The button whose enabled state says whether Escape may hide the dialog.
    void SetCloseButton(const QAbstractButton* button) { _m_CloseButton = button; }
    virtual bool OperationRunning() const = 0;

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    const QAbstractButton* _m_CloseButton = nullptr;
};
