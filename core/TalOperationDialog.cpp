/*
 * Escape only ever hides the dialog, and only with an enabled Close button; a close request is
 * ignored whenever OperationRunning returns true.
 */
#include "core/TalOperationDialog.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>

TalOperationDialog::TalOperationDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
}

void TalOperationDialog::keyPressEvent(QKeyEvent* event)
{
    // QDialog would reject() on Escape even while the operation runs.
    if (event->key() == Qt::Key_Escape)
    {
        if (_m_CloseButton != nullptr && _m_CloseButton->isEnabled())
            hide();
        // Accepted even when the dialog stays, so QDialog never gets Escape to reject it.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TalOperationDialog::closeEvent(QCloseEvent* event)
{
    if (OperationRunning())
        event->ignore();
    else
        QDialog::closeEvent(event);
}
