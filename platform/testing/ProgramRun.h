// One of our built programs run as a script runs it: its status and what it
// wrote to stdout and stderr; or started with a window, to see that it stays.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

namespace testing {

struct ProgramRun
{
    int status = -1;
    QString out, err;
};

// The program's status is -1 where it did not end by itself. Standard output
// goes to outputFile where one is named (/dev/full: a full disk).
inline ProgramRun runProgram(const QString &program, const QStringList &arguments,
                             const QProcessEnvironment &environment, const QString &outputFile = {})
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!outputFile.isEmpty())
        process.setStandardOutputFile(outputFile);
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        process.kill();
    const int status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return {status, QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Starts the program with a window and gives it 1.5 s: empty where it still
// runs then (it is then ended), else why it ended: what it wrote to stderr.
inline std::optional<QString> endedEarly(const QString &program, const QStringList &arguments,
                                         const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return process.errorString();
    const bool ended = process.waitForFinished(1500);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    if (ended)
        return err.isEmpty() ? QStringLiteral("ended with status %1").arg(process.exitCode()) : err;
    process.kill();
    process.waitForFinished();
    return std::nullopt;
}

} // namespace testing
