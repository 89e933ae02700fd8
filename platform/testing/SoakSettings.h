// The knobs of a soak: how many steps, from which seed. Short by default for
// CI; SOAK_STEPS and SOAK_SEED lengthen or vary a run by hand.
#pragma once

#include <QtGlobal>

inline qint64 soakSetting(const char *name, qint64 fallback)
{
    bool ok = false;
    const qint64 value = qEnvironmentVariable(name).toLongLong(&ok);
    return ok ? value : fallback;
}
