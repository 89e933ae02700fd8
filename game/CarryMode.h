// Click to carry, for small hands that cannot hold a button down while they
// move: a click on the fish picks it up, it follows the pointer with no button
// held, and the next click lets it go there, by the same rules as a drag (the
// drag facility's carry on a click). Always on in child mode; otherwise off
// unless chosen in the settings (play/clickToCarry in gulpo.ini).
#pragma once

#include <QObject>

#include <functional>
#include <optional>

class CarryMode : public QObject
{
    Q_OBJECT
public:
    // inChildMode says whether the game is in child mode now.
    CarryMode(std::function<bool()> inChildMode, QObject *parent);

    // Whether a click on the fish carries it now.
    bool isOn() const { return m_inChildMode() || isChosen(); }
    // The choice outside child mode, and keeping it in the settings.
    bool isChosen() const;
    void setChosen(bool on);

private:
    std::function<bool()> m_inChildMode;
    // Read at the first use, not at start.
    mutable std::optional<bool> m_chosen;
};
