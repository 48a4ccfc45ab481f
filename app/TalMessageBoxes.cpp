/*
 * Turns TalMessageSink messages into QMessageBox dialogs. Install registers ShowBox as the sink's
 * handler. ShowBox builds the box through Prepare, picks the icon from the message kind and runs
 * it modally. Questions return Yes or No; every other kind returns Ok once the box closes.
 */
#include "app/TalMessageBoxes.h"

#include "platform/TalMessageSink.h"

#include <QMessageBox>

void TalMessageBoxes::Prepare(QMessageBox& box, const TalMessageSink::Message& message)
{
    // Staying on top keeps a message raised during start-up from being hidden behind the splash.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(QString::fromStdString(message.title));
    // Messages quote file and folder names: "<b>x</b>.txt" is a name, not markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(message.text));
    if (message.kind == TalMessageSink::Kind::Question)
    {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Enter takes the default: the answer the question's asker expects.
        box.setDefaultButton(message.defaultAnswer == TalMessageSink::Answer::Yes
                                 ? QMessageBox::Yes
                                 : QMessageBox::No);
    }
}

namespace
{
TalMessageSink::Answer ShowBox(const TalMessageSink::Message& message)
{
    QMessageBox box;
    TalMessageBoxes::Prepare(box, message);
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
        // Only a question's result is read; any result other than Yes counts as No.
        return box.exec() == QMessageBox::Yes ? TalMessageSink::Answer::Yes
                                              : TalMessageSink::Answer::No;
    }
    // Errors, information and warnings give no choice, so their result is ignored.
    box.exec();
    return TalMessageSink::Answer::Ok;
}
} // namespace

void TalMessageBoxes::Install()
{
    TalMessageSink::SetHandler(ShowBox);
}
