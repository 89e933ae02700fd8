// Tenro's remembered choices, the one way they are opened: its settings file,
// beside Gulpo's (~/.config/tenro-gulpo/tenro.ini), and what the window and
// the command line's page both read from it.
#pragma once

#include "Settings.h"
#include "YearPage.h"

namespace tenrosettings {

inline constexpr const char *Program = "tenro";

platform::Settings open();

// The weeks as the user last chose them in the window: from Monday, with
// ISO week numbers; off unless turned on.
inline constexpr QLatin1StringView MondayFirstKey{"MondayFirst"};
inline constexpr QLatin1StringView WeekNumbersKey{"WeekNumbers"};
yearpage::Weeks rememberedWeeks();

} // namespace tenrosettings
