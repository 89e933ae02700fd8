#include "PrintPage.h"

#include <QCoreApplication>
#include <QLibrary>

namespace printpage {

Function load()
{
    static const Function function = [] {
        for (const QString &dir : {QCoreApplication::applicationDirPath(), QStringLiteral(TENRO_PRINT_DIR)}) {
            // Never unloaded: the function is kept for the program's life.
            QLibrary module(dir + QStringLiteral("/tenro-print"));
            if (auto found = reinterpret_cast<Function>(module.resolve("tenroPrintPage")))
                return found;
        }
        return Function{};
    }();
    return function;
}

} // namespace printpage
