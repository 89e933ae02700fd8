#include "YearNavigation.h"

#include "CALMain.h"
#include "ErrorBox.h"
#include "TCalendar.h"

#include <QAction>
#include <QWheelEvent>

#include <algorithm>

YearNavigation::YearNavigation(TForm1 *window)
    : QObject(window)
    , m_window(window)
{
}

void YearNavigation::createActions()
{
    if (actThisYear)
        return;
    const auto command = [this](const char *name, const QString &text, const QKeySequence &key, auto run) {
        auto *action = new QAction(text, m_window);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, [run] { platform::guarded(run); });
        m_window->addAction(action);
        return action;
    };
    actThisYear = command("actThisYear", QStringLiteral("今年に戻る"), QKeySequence(Qt::CTRL | Qt::Key_T),
                          [this] { showYear(currentYear()); });
    actPreviousYear = command("actPreviousYear", QStringLiteral("前の年"), QKeySequence(Qt::CTRL | Qt::Key_PageUp),
                              [this] { step(-1); });
    actNextYear = command("actNextYear", QStringLiteral("次の年"), QKeySequence(Qt::CTRL | Qt::Key_PageDown),
                          [this] { step(1); });
}

bool YearNavigation::yearBoxKey(int key, Qt::KeyboardModifiers modifiers)
{
    if ((modifiers & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (key != Qt::Key_PageUp && key != Qt::Key_PageDown)
        return false;
    step(key == Qt::Key_PageUp ? -1 : 1);
    return true;
}

void YearNavigation::wheel(QWheelEvent *event)
{
    event->accept();
    const int angle = event->angleDelta().y();
    if (angle == 0)
        return;
    // A turn the other way starts counting afresh.
    if ((angle > 0) != (m_wheelAngle > 0))
        m_wheelAngle = 0;
    m_wheelAngle += angle;
    const int notches = m_wheelAngle / Notch;
    if (notches == 0)
        return;
    m_wheelAngle -= notches * Notch;
    // Turning down shows later years.
    step(-notches);
}

bool YearNavigation::step(int years)
{
    // Grids on the same year as the last one stay, the box included.
    const int shown = m_window->calendar(1)->year();
    const int year = std::clamp(shown + years, TForm1::FirstYear, TForm1::LastYear);
    if (year == shown)
        return false;
    showYear(year);
    return true;
}

void YearNavigation::showYear(int year)
{
    m_window->showYear(year);
}

int YearNavigation::currentYear()
{
    return std::clamp(platform::TCalendar::today().year(), TForm1::FirstYear, TForm1::LastYear);
}
