/*
 * Finds the tenro-days library beside the program, else in its module folder, and returns the
 * module its exported function gives, or null where neither has it.
 */
#include "OwnDaysStore.h"

#include <QCoreApplication>
#include <QLibrary>

namespace owndays {

const Module *loadModule()
{
    // Static, so the search runs once and its failure is kept too.
    static const Module *const module = []() -> const Module * {
        const QString programDir = QCoreApplication::applicationDirPath();
        for (const QString &dir : {programDir, programDir + QStringLiteral("/" TENRO_MODULE_DIR)}) {
            // Never unloaded: its calendars live as long as the program.
            QLibrary library(dir + QStringLiteral("/tenro-days"));
            if (auto found = reinterpret_cast<const Module *(*)()>(library.resolve("tenroDaysModule")))
                return found();
        }
        return nullptr;
    }();
    return module;
}

} // namespace owndays
