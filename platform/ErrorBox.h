// The default error box: every error that escapes a handler ends up here, is
// shown with the application's title and the stop icon, and the program goes on.
#pragma once

#include <QString>
#include <utility>

namespace platform {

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
