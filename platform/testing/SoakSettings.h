// The knobs of a soak: how many steps, from which seed, and no time limit.
// Short by default for CI; SOAK_STEPS and SOAK_SEED lengthen or vary a run by hand.
#pragma once

#include <QtGlobal>

inline qint64 soakSetting(const char *name, qint64 fallback)
{
    bool ok = false;
    const qint64 value = qEnvironmentVariable(name).toLongLong(&ok);
    return ok ? value : fallback;
}

// A soak is one long test function: lift QTest's per-function time limit
// unless it was set by hand. Called from the test class's initMain().
inline void longTestFunctions()
{
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "86400000");
}
