#include "GameSettings.h"

#include "ErrorBox.h"

platform::Settings gameSettings()
{
    return platform::Settings(QStringLiteral("gulpo"));
}

void keepGameSetting(const QString &key, const QVariant &value)
{
    platform::Settings file = gameSettings();
    if (const platform::WriteResult saved = file.setValue(key, value); !saved.ok())
        platform::showError(platform::writeFailureMessage(QStringLiteral("保存"), file.fileName(), saved.failure));
}
