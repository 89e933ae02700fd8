// The exception our platform layer throws where a caller broke its contract
// (a timer the system will not give, a date no grid can show, text to integer
// that is no integer). Every handler Qt calls runs its work under
// platform::guarded (ErrorBox.h), which shows it in the error box; the
// application's notify() only keeps a stray one from unwinding through Qt.
// A failure the user can cause in the normal run of things (a file that cannot
// be written) is a returned value instead (WriteResult, SafeFile.h).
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
