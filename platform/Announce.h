// Hands accessibility events of our controls to assistive technology, with a
// listener that tests can set to hear them too; and says a short text as an
// event of its own, which a screen reader speaks wherever the focus is.
#pragma once

class QAccessibleEvent;
class QString;
class QWidget;

namespace platform {

// Qt passes events on only while a screen reader is attached, which a
// headless test never has; a listener set here hears every event our controls
// send, attached or not.
void announce(QAccessibleEvent *event);
using AnnouncementListener = void (*)(QAccessibleEvent *event);
// Returns the listener it replaces; nullptr removes it.
AnnouncementListener setAnnouncementListener(AnnouncementListener listener);

// Says text on behalf of source. From Qt 6.8 on this is an announcement event
// (AT-SPI's object:announcement). Before, a notice of source's own, a hidden
// notification with text as its name, shows for a moment: AT-SPI hears
// object:state-changed:showing of a notification, which screen readers speak.
void announceText(QWidget *source, const QString &text);

} // namespace platform
