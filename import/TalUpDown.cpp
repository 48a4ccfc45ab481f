/*
 * Two arrow buttons step an integer shown in an associated line edit, kept between a minimum and a
 * maximum. Each step first reads the edit's text so a typed value is honored, then clamps the
 * result and writes it back.
 */
#include "import/TalUpDown.h"

#include "import/TalImportOptions.h"

#include <QEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

TalUpDown::TalUpDown(QLineEdit* associate, std::int32_t minimum, std::int32_t maximum,
                     std::int32_t position, QWidget* parent)
    : QWidget(parent), _m_Associate(associate), _m_Up(new QToolButton(this)),
      _m_Down(new QToolButton(this)), _m_Minimum(minimum), _m_Maximum(maximum),
      _m_Position(position)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* button : {_m_Up, _m_Down})
    {
        button->setArrowType(button == _m_Up ? Qt::UpArrow : Qt::DownArrow);
        button->setFixedSize(16, 10);
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button);
    }
    connect(_m_Up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(_m_Down, &QToolButton::clicked, this, [this] { Step(-1); });
    SetPosition(position);
}

void TalUpDown::SetPosition(std::int32_t position)
{
    // Clamped: with range 1 to 10, 12 becomes 10.
    _m_Position = std::clamp(position, _m_Minimum, _m_Maximum);
    if (_m_Associate != nullptr)
        _m_Associate->setText(QString::number(_m_Position));
}

void TalUpDown::Step(int delta)
{
    // The edit's text is parsed together with the current position, so typing 12 and then pressing
    // up gives 13 before clamping.
    if (_m_Associate != nullptr)
        _m_Position = TalImportOptions::NumberOf(_m_Associate->text().toStdString(), _m_Position);
    SetPosition(_m_Position + delta);
}

void TalUpDown::changeEvent(QEvent* event)
{
    // The buttons follow the control's own enabled state.
    if (event->type() == QEvent::EnabledChange)
    {
        // Matches the buttons to the control's own enabled state.
        _m_Up->setEnabled(isEnabled());
        _m_Down->setEnabled(isEnabled());
    }
    QWidget::changeEvent(event);
}
