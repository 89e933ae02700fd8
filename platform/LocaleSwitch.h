// Qt works in UTF-8 only: from Qt 6.8 on, an application object made under a
// locale whose character type is not UTF-8 (LC_ALL=C, POSIX, an 8-bit or a
// missing locale) switches that category to a UTF-8 one and reports the switch
// on stderr in four lines, which a script reading `tenro --holidays` would see
// too. The switch is what our programs want; the report is noise to users.
#pragma once

namespace platform {

// Installed before the application object is made: leaves out Qt's report of
// its switch to a UTF-8 character type and passes every other message on to
// the handler that was there before.
void quietLocaleSwitch();

} // namespace platform
