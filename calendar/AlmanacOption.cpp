/*
 * Keeps one on/off choice in step between the settings, a checkable menu action and the day
 * descriptions. isOn() reads the setting once and caches it; setOn() updates the cache, the action
 * and the settings, in that order.
 */
#include "AlmanacOption.h"

#include "Almanac.h"
#include "ErrorBox.h"
#include "Settings.h"

#include <QAction>

AlmanacOption::AlmanacOption(const platform::Settings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
}

bool AlmanacOption::isOn() const
{
    if (!m_on)
        m_on = m_settings.isOn(QLatin1String(Key));
    return *m_on;
}

QAction *AlmanacOption::action()
{
    if (!m_action) {
        m_action = new QAction(QStringLiteral("六曜を表示"), this);
        m_action->setObjectName(QStringLiteral("actAlmanac"));
        m_action->setCheckable(true);
        // Set before connecting, so showing the remembered state does not call setOn().
        m_action->setChecked(isOn());
        connect(m_action, &QAction::toggled, this, [this](bool on) { platform::guarded([this, on] { setOn(on); }); });
    }
    return m_action;
}

void AlmanacOption::setOn(bool on)
{
    if (on == isOn())
        return;
    // Stored before setChecked(), whose toggled signal calls setOn() again; that inner call finds
    // no change and returns.
    m_on = on;
    if (m_action)
        m_action->setChecked(on);
    m_settings.keep(QLatin1String(Key), on);
}

QString AlmanacOption::withAlmanac(const QString &description, QDate date) const
{
    if (description.isEmpty() || !isOn())
        return description;
    // The almanac is worked out at the first day asked for, not at start.
    const QString almanac = almanac::describe(date);
    return almanac.isEmpty() ? description : description + QStringLiteral(" · ") + almanac;
}
