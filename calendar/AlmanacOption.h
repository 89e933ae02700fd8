// 「六曜を表示」 in the window's menu: with it on, the tooltip and the screen
// reader give each day's almanac after what they say already (立春 · 大安 ·
// 旧1月1日), and the printed page writes the 六曜 small under each day and the
// solar terms and seasonal days in each month's list. Off at first, and kept
// in the settings; off, the window and the page are exactly as without it.
#pragma once

#include "Settings.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <optional>

class QAction;

class AlmanacOption : public QObject
{
    Q_OBJECT
public:
    // The remembered choice is read from the program's settings when first
    // asked for, not at start.
    AlmanacOption(const platform::Settings &settings, QObject *parent);

    bool isOn() const;
    // The user's choice, remembered.
    void setOn(bool on);

    // The menu's check box, made at first use.
    QAction *action();

    // A day's description with the almanac after it where the option is on.
    QString withAlmanac(const QString &description, QDate date) const;

    static constexpr const char *Key = "Almanac";

private:
    platform::Settings m_settings;
    mutable std::optional<bool> m_on;
    QAction *m_action = nullptr;
};
