// How long a child has played in child mode, against the limit a parent sets
// in the parent's choice: none, 10, 20 or 30 minutes, kept in the settings.
// The clock is handed in, so that a test moves time on without waiting.
#pragma once

#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

class PlayTime : public QObject
{
    Q_OBJECT
public:
    // Milliseconds that never go back; steadyClock() where none is given.
    using Clock = std::function<qint64()>;
    static qint64 steadyClock();

    // How often the time is looked at.
    static constexpr int CheckMs = 1000;

    // The limits a parent may choose, in minutes; 0 is none.
    static QList<int> choices() { return {0, 10, 20, 30}; }
    // The limit kept in the settings (none where nothing, or nothing of the
    // choices, is kept there), and keeping one.
    static int keptMinutes();
    static void keepMinutes(int minutes);

    explicit PlayTime(Clock clock, QObject *parent = nullptr);

    // Counts from now against a limit of minutes; 0 counts nothing.
    void start(int minutes);
    void stop();

    int minutes() const { return m_minutes; }
    // Milliseconds of play left, or nothing where no limit is counted.
    std::optional<qint64> left() const;
    QTimer *checkTimer() const { return m_check; }

signals:
    // The limit is reached; said at every check from then on until stopped.
    void over();

private:
    Clock m_clock;
    QTimer *m_check = nullptr;
    int m_minutes = 0;
    qint64 m_started = 0;
};
