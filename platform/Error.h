// The one exception type of our programs. Handlers throw it; the application
// catches it at the event loop and shows it in the error box.
#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace platform {

class Error : public std::exception
{
public:
    explicit Error(const QString &message) : m_message(message), m_utf8(message.toUtf8()) {}

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace platform
