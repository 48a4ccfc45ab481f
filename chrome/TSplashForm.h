#pragma once

#include <QWidget>

class QLabel;

// The splash window of the start-up: borderless, on top, centred on the
// desktop, 434 x 320 with rounded corners, light blue and slightly translucent.
class TSplashForm : public QWidget
{
    Q_OBJECT

  public:
    static constexpr int ClientWidth = 434;
    static constexpr int ClientHeight = 320;
    static constexpr int Alpha = 200;

    explicit TSplashForm(QWidget* parent = nullptr);

    QLabel* LProductName;
    QLabel* LProductDescription;

  protected:
    void paintEvent(QPaintEvent* event) override;
};
