/*
 * Each write opens the settings afresh through gameSettings(), by one fixed name.
 */
#include "GameSettings.h"

platform::Settings gameSettings()
{
    return platform::Settings(QStringLiteral("gulpo"));
}

void keepGameSetting(const QString &key, const QVariant &value)
{
    gameSettings().keep(key, value);
}
