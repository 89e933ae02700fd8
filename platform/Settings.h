// Our programs' settings: one INI file for each, beside each other under the
// user's config folder (~/.config/tenro-gulpo/<program>.ini, under
// XDG_CONFIG_HOME where that is set). They are read through QSettings; a change
// is written through the safe path, so that a full disk or a failed write
// never cuts the file short, and says why it failed.
#pragma once

#include "SafeFile.h"

#include <QString>
#include <QVariant>

namespace platform {

class Settings
{
public:
    // The folder's name under the config folder, the same for both programs.
    static constexpr const char *Organisation = "tenro-gulpo";

    explicit Settings(const QString &program);

    QString fileName() const { return m_fileName; }

    // The value kept under key; fallback where the file has none or cannot be read.
    QVariant value(const QString &key, const QVariant &fallback = {}) const;

    // Keeps value under key, with every other setting of the file as it was.
    WriteResult setValue(const QString &key, const QVariant &value);

    // A switch the user turns on in a menu: on only where the file holds the
    // word true, which keep() writes for it; anything else (another word, a
    // damaged or unreadable file) reads as off.
    bool isOn(const QString &key) const;

    // Remembers a choice of the user's: keeps value under key, and where the
    // file cannot be written says so in the error box, the file left as it
    // was and the choice holding for this run only. True where it was kept.
    bool keep(const QString &key, const QVariant &value);

private:
    QString m_program;
    QString m_fileName;
};

} // namespace platform
