#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>

class QLineEdit;
class QToolButton;

// A pair of arrow buttons bound to a numeric edit: a click reads the edit's
// number (the last position when it holds none), steps it by one within the
// range and writes it back.
class TalUpDown : public QWidget
{
  public:
    TalUpDown(QLineEdit* associate, std::int32_t minimum, std::int32_t maximum,
              std::int32_t position, QWidget* parent = nullptr);

    std::int32_t GetMinimum() const { return _m_Minimum; }
    std::int32_t GetMaximum() const { return _m_Maximum; }
    std::int32_t GetPosition() const { return _m_Position; }
    // Kept within the range; the edit shows the new position.
    void SetPosition(std::int32_t position);
    void Step(int delta);

    QToolButton* GetUpButton() const { return _m_Up; }
    QToolButton* GetDownButton() const { return _m_Down; }

  protected:
    void changeEvent(QEvent* event) override;

  private:
    QLineEdit* _m_Associate;
    QToolButton* _m_Up;
    QToolButton* _m_Down;
    std::int32_t _m_Minimum;
    std::int32_t _m_Maximum;
    std::int32_t _m_Position;
};
