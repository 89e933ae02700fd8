#include "Announcements.h"

#include "Announce.h"

#include <QAccessible>
#include <QWidget>

namespace announcements {

namespace {

void sayWhileHeard(QWidget *source, const QString &text)
{
    if (QAccessible::isActive())
        platform::announceText(source, text);
}

} // namespace

void meal(QWidget *gulpo)
{
    const QString text = QStringLiteral("Gulpoが魚を食べました");
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // The words also become Gulpo's description, said as an alert, until his
    // next face: what a reader that asks him hears.
    gulpo->setAccessibleDescription(text);
    QAccessibleEvent alert(gulpo, QAccessible::Alert);
    platform::announce(&alert);
#endif
    platform::announceText(gulpo, text);
}

void fishLifted(QWidget *fish)
{
    sayWhileHeard(fish, QStringLiteral("魚を持ち上げました"));
}

void fishDropped(QWidget *fish)
{
    sayWhileHeard(fish, QStringLiteral("魚を放しました"));
}

void parentHold(QWidget *button, Hold stage)
{
    switch (stage) {
    case Hold::Started: return sayWhileHeard(button, QStringLiteral("終了を長押ししています"));
    case Hold::Cancelled: return sayWhileHeard(button, QStringLiteral("長押しをやめました"));
    case Hold::Done: return sayWhileHeard(button, QStringLiteral("長押しが終わりました"));
    }
}

} // namespace announcements
