// Tenro's window: the twelve month grids of one year under their labels, and
// the year box that moves all of them to another year.
#pragma once

#include <QPoint>
#include <QSize>
#include <QWidget>

#include <array>

class QLabel;
class YearBox;

namespace platform {
class TCalendar;
}

class TForm1 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);

    // The window as designed, frame and caption included; the client area is
    // what is left inside a 4-pixel frame and a 19-pixel caption.
    static constexpr QSize DesignedOuterSize{626, 477};
    static constexpr int FrameWidth = 4;
    static constexpr int CaptionHeight = 19;
    static constexpr QSize ClientSize{DesignedOuterSize.width() - 2 * FrameWidth,
                                      DesignedOuterSize.height() - 2 * FrameWidth - CaptionHeight};

    // Where the window's outer frame goes on a screen of this size: centred,
    // each halving truncated toward zero.
    static QPoint centredPosition(QSize screen);

    YearBox *Edit1 = nullptr;

    // The grid of a month and the label above it, month 1 to 12; always use these.
    platform::TCalendar *calendar(int month) const { return Calendar.at(month - 1); }
    QLabel *label(int month) const { return Label.at(month - 1); }

public slots:
    void FormCreate();
    void Edit1KeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);

private:
    std::array<platform::TCalendar *, 12> Calendar{};
    std::array<QLabel *, 12> Label{};
};

extern TForm1 *Form1;

// Moves all twelve grids of Form1 to the year; years outside 1 to 9998 are ignored.
void ApplyYear(int Year);
