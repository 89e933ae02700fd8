#include "PrintPage.h"

#include <QCoreApplication>
#include <QLibrary>

namespace printpage {

Function load()
{
    static const Function function = [] {
        // Beside the program in the build tree; installed, in the module folder
        // relative to the program's, wherever the install was put.
        const QString programDir = QCoreApplication::applicationDirPath();
        for (const QString &dir : {programDir, programDir + QStringLiteral("/" TENRO_MODULE_DIR)}) {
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
