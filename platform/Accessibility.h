// Makes our hand-painted controls visible to assistive technology: the month
// grid as a table of cells, a picture control as a graphic under its
// accessible name. The application installs this at start; tests that build
// controls without the application call it themselves.
#pragma once

class QAccessibleEvent;

namespace platform {

void installAccessibility();

// Hands an event to assistive technology. Qt passes events on only while a
// screen reader is attached, which a headless test never has; a listener set
// here hears every event our controls send, attached or not.
void announce(QAccessibleEvent *event);
using AnnouncementListener = void (*)(QAccessibleEvent *event);
// Returns the listener it replaces; nullptr removes it.
AnnouncementListener setAnnouncementListener(AnnouncementListener listener);

} // namespace platform
