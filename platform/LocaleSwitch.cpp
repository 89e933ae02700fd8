#include "LocaleSwitch.h"

#include <QString>
#include <QtGlobal>

namespace platform {

namespace {

QtMessageHandler previousHandler = nullptr;

void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // "Detected locale "C" with character encoding "ANSI_X3.4-1968", which is not UTF-8.\n
    //  Qt depends on a UTF-8 locale, and has switched to "C.UTF-8" instead. ..."
    if (type == QtWarningMsg && message.startsWith(QLatin1StringView("Detected locale \""))
        && message.contains(QLatin1StringView("which is not UTF-8")))
        return;
    previousHandler(type, context, message);
}

} // namespace

void quietLocaleSwitch()
{
    if (!previousHandler)
        previousHandler = qInstallMessageHandler(handle);
}

} // namespace platform
