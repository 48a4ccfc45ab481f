#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>
#include <array>

// The hint window of the application while hint translucency is on: a
// translucent speech bubble with the title "Info", a small icon and the hint
// text, its pointer sticking out above its left end. Install() routes every
// tool tip of the application into it: the framework still decides when a
// hint shows, moves and hides (its own label stays off the screen) and the
// bubble follows; without Install() hints keep the framework's window.
class TTalHintWindow : public QWidget
{
    Q_OBJECT

  public:
    static constexpr int Alpha = 224;
    static constexpr int MaxTextWidth = 400;
    static constexpr int ExtraWidth = 50;
    static constexpr int ExtraHeight = 64;
    static constexpr int CornerDiameter = 15;
    static constexpr std::array<QPoint, 3> Pointer = {QPoint(10, 30), QPoint(20, 0),
                                                      QPoint(30, 30)};
    static constexpr const char* Title = "Info";

    explicit TTalHintWindow(QWidget* parent = nullptr);

    // The text's size word-wrapped to at most 400 pixels, 50 wider and 64 taller.
    QSize CalcHintRect(const QString& text) const;
    // Shows the text with the bubble's left edge at cursor x and its top at
    // top, kept on the screen.
    void ActivateHint(const QPoint& cursor, int top, const QString& text);
    const QString& GetText() const { return _m_Text; }

    // Makes the bubble the hint window of the application and the hint
    // colour the pale yellow 0xFFFFE5. Installing twice changes nothing;
    // needs the application object.
    static void Install();
    static bool IsInstalled();
    // The one bubble, once a hint has been shown.
    static TTalHintWindow* Instance();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QFont TitleFont() const;

    QString _m_Text;
    QPixmap _m_Icon;
};
