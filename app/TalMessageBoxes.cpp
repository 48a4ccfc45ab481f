#include "app/TalMessageBoxes.h"

#include "platform/TalMessageSink.h"

#include <QMessageBox>

namespace
{
TalMessageSink::Answer ShowBox(const TalMessageSink::Message& message)
{
    QMessageBox box;
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(QString::fromStdString(message.title));
    box.setText(QString::fromStdString(message.text));
    switch (message.kind)
    {
    case TalMessageSink::Kind::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case TalMessageSink::Kind::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case TalMessageSink::Kind::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case TalMessageSink::Kind::Question:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(message.defaultAnswer == TalMessageSink::Answer::Yes
                                 ? QMessageBox::Yes
                                 : QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? TalMessageSink::Answer::Yes
                                              : TalMessageSink::Answer::No;
    }
    box.exec();
    return TalMessageSink::Answer::Ok;
}
} // namespace

void TalMessageBoxes::Install()
{
    TalMessageSink::SetHandler(ShowBox);
}
