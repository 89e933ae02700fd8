// Gulpo's settings file, ~/.config/tenro-gulpo/gulpo.ini (under
// XDG_CONFIG_HOME where that is set): every setting of the game is opened
// here, so the place is named once.
#pragma once

#include "Settings.h"

platform::Settings gameSettings();

// Keeps value under key. A write that fails leaves the file as it was and
// says so in the error box; the choice then holds for this run only.
void keepGameSetting(const QString &key, const QVariant &value);
