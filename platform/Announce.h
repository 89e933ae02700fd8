// Hands accessibility events of our controls to assistive technology, with a
// listener that tests can set to hear them too.
#pragma once

class QAccessibleEvent;

namespace platform {

// Qt passes events on only while a screen reader is attached, which a
// headless test never has; a listener set here hears every event our controls
// send, attached or not.
void announce(QAccessibleEvent *event);
using AnnouncementListener = void (*)(QAccessibleEvent *event);
// Returns the listener it replaces; nullptr removes it.
AnnouncementListener setAnnouncementListener(AnnouncementListener listener);

} // namespace platform
