/*
 * Opens the settings anew at each read and turns two stored switches into page options, the start
 * day being 1 or 0.
 */
#include "TenroSettings.h"

namespace tenrosettings {

platform::Settings open()
{
    return platform::Settings(QString::fromLatin1(Program));
}

yearpage::Weeks rememberedWeeks()
{
    const platform::Settings file = open();
    return {file.isOn(MondayFirstKey) ? 1 : 0, file.isOn(WeekNumbersKey)};
}

} // namespace tenrosettings
