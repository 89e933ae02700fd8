#include "OwnDays.h"

#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

const QString NoModule = QStringLiteral("iCalendar を読み書きするモジュール tenro-days が見つかりません");

} // namespace

OwnDays::OwnDays() = default;
OwnDays::~OwnDays() = default;

QString OwnDays::defaultFileName()
{
    return QFileInfo(platform::Settings(QStringLiteral("tenro")).fileName()).dir().filePath(QStringLiteral("days.ics"));
}

bool OwnDays::makeStore()
{
    if (m_store)
        return true;
    const owndays::Module *module = owndays::loadModule();
    if (!module)
        return false;
    m_store.reset(module->create());
    return true;
}

QString OwnDays::load(const QString &fileName)
{
    m_fileName = fileName;
    m_loadFailed = false;
    m_store.reset();
    if (!QFileInfo::exists(fileName))
        return {};
    const QString failure = makeStore() ? m_store->load(fileName) : NoModule;
    m_loadFailed = !failure.isEmpty();
    return failure;
}

QList<OwnDays::Day> OwnDays::daysOn(QDate date)
{
    return m_store ? m_store->daysOn(date) : QList<Day>();
}

QList<OwnDays::Day> OwnDays::daysIn(int firstYear, int lastYear)
{
    return m_store ? m_store->daysIn(firstYear, lastYear) : QList<Day>();
}

platform::WriteResult OwnDays::write(const QByteArray &text)
{
    QDir().mkpath(QFileInfo(m_fileName).path()); // where it cannot, the write says why
    if (m_loadFailed && QFileInfo::exists(m_fileName)) {
        const QString aside = m_fileName + QStringLiteral(".damaged");
        if (std::rename(QFile::encodeName(m_fileName).constData(), QFile::encodeName(aside).constData()) != 0)
            return {QString::fromLocal8Bit(std::strerror(errno))};
        m_loadFailed = false;
    }
    return platform::writeFileSafely(m_fileName, text);
}

platform::WriteResult OwnDays::add(QDate date, const QString &name, bool yearly)
{
    if (!makeStore())
        return {NoModule};
    return m_store->add(date, name, yearly, [this](const QByteArray &text) { return write(text); });
}

platform::WriteResult OwnDays::edit(const QString &uid, const QString &name, bool yearly)
{
    if (!m_store)
        return {};
    return m_store->edit(uid, name, yearly, [this](const QByteArray &text) { return write(text); });
}

platform::WriteResult OwnDays::remove(const QString &uid)
{
    if (!m_store)
        return {};
    return m_store->remove(uid, [this](const QByteArray &text) { return write(text); });
}

OwnDays::Imported OwnDays::import(const QString &fileName)
{
    if (!makeStore())
        return {0, NoModule, {}};
    return m_store->import(fileName, [this](const QByteArray &text) { return write(text); });
}

QByteArray OwnDays::text()
{
    return makeStore() ? m_store->text() : QByteArray();
}
