// The default error box: every error that escapes a handler ends up here, is
// shown with the application's title and the stop icon, and the program goes on.
#pragma once

#include <QString>
#include <utility>

namespace platform {

// A text quoted in a message (what the user typed, a file name), shown as
// typed: one that holds right-to-left letters or bidirectional controls goes
// in an isolate (U+2068 ... U+2069) that also closes what the text leaves
// open, so that it cannot reorder the sentence around it.
QString quotedText(const QString &text);

// The message as the box shows it: a full stop is added unless the message is
// empty or already ends in "." or a lower ASCII character.
QString withFullStop(const QString &message);

// The box, captioned with the application's title. A message too long for the
// screen is shortened in the middle to "…".
void showError(const QString &message);

// Shows the exception being handled; call only from inside a catch block.
void showCurrentException();

// Runs f and shows whatever it throws, so that no exception crosses the caller;
// returns whether f ran to its end.
template <typename F>
bool guarded(F &&f)
{
    try {
        std::forward<F>(f)();
        return true;
    } catch (...) {
        showCurrentException();
        return false;
    }
}

} // namespace platform
