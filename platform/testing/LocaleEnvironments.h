// The locale settings a program run from a test is tried under: the C and
// POSIX locales, a locale that does not exist, a character type of 8 bits
// under a UTF-8 language, none at all, and UTF-8 ones; each as the process
// environment a QProcess gets, with no display of any kind.
#pragma once

#include <QProcessEnvironment>
#include <QTest>

namespace testing {

inline QProcessEnvironment localeEnvironment(std::initializer_list<std::pair<const char *, const char *>> settings)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE", "LC_ALL",
                             "LC_CTYPE", "LC_MESSAGES", "LANG"})
        environment.remove(QString::fromLatin1(name));
    for (const auto &[name, value] : settings)
        environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    return environment;
}

// Rows of a QProcessEnvironment column named "environment".
inline void addLocaleRows()
{
    QTest::addColumn<QProcessEnvironment>("environment");
    QTest::newRow("LC_ALL=C") << localeEnvironment({{"LC_ALL", "C"}});
    QTest::newRow("LANG=C") << localeEnvironment({{"LANG", "C"}});
    QTest::newRow("LC_ALL=POSIX") << localeEnvironment({{"LC_ALL", "POSIX"}});
    QTest::newRow("no locale set") << localeEnvironment({});
    QTest::newRow("missing locale") << localeEnvironment({{"LC_ALL", "xx_XX.ISO-8859-1"}});
    QTest::newRow("8-bit character type") << localeEnvironment({{"LANG", "C.UTF-8"}, {"LC_CTYPE", "C"}});
    QTest::newRow("C.UTF-8") << localeEnvironment({{"LC_ALL", "C.UTF-8"}});
    QTest::newRow("ja_JP.UTF-8") << localeEnvironment({{"LANG", "ja_JP.UTF-8"}});
}

} // namespace testing

Q_DECLARE_METATYPE(QProcessEnvironment)
