// What the game's tests ask of its window: which stored picture of the set
// ("imgSleep", "imgFishL3", ...) a control shows now, and a timer's tick.
#pragma once

#include "GulpoMain.h"

#include <QTest>

inline QString storedPictureOf(const TfrmMain *window, const platform::TImage *target)
{
    for (const platform::TImage *stored : window->findChildren<platform::TImage *>()) {
        const QString name = stored->objectName();
        if (name != "imgGulpo" && name != "imgFish" && name != "imgFishLeft"
            && name != "imgFishRight" && stored->graphic() == target->graphic())
            return name;
    }
    return {};
}

inline void tick(QTimer *timer)
{
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
}
