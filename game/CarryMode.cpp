/*
 * Caches the click-to-carry choice and writes each change through to the settings.
 */
#include "CarryMode.h"

#include "GameSettings.h"

namespace {

const QString CarryKey = QStringLiteral("play/clickToCarry");

} // namespace

CarryMode::CarryMode(std::function<bool()> inChildMode, QObject *parent)
    : QObject(parent), m_inChildMode(std::move(inChildMode))
{
}

bool CarryMode::isChosen() const
{
    if (!m_chosen)
        m_chosen = gameSettings().value(CarryKey, false).toBool();
    return *m_chosen;
}

void CarryMode::setChosen(bool on)
{
    // Filling the cache here spares isChosen() a later read of the settings.
    m_chosen = on;
    keepGameSetting(CarryKey, on);
}
