#include "Announce.h"

#include <QAccessible>

#include <utility>

namespace platform {

namespace {

AnnouncementListener listener = nullptr;

} // namespace

void announce(QAccessibleEvent *event)
{
    if (listener)
        listener(event);
    QAccessible::updateAccessibility(event);
}

AnnouncementListener setAnnouncementListener(AnnouncementListener newListener)
{
    return std::exchange(listener, newListener);
}

} // namespace platform
