// Quiets the harmless warnings that Qt repeats under a test: while an object
// of this class lives, a warning that contains one of its fragments is dropped
// and every other message goes on to the handler before it (QTest's, which
// also checks QTest::ignoreMessage). One at a time.
#pragma once

#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <initializer_list>

namespace testing {

// What the offscreen platform says it cannot do: grab the pointer or the
// keyboard, size a window after its hints.
inline constexpr QLatin1StringView PlatformCannot("This plugin does not support");
// QTest on a point right of or below the window it sends to.
inline constexpr QLatin1StringView OutsideTargetWindow("outside target window");
// QTest on a key or click that no widget took.
inline constexpr QLatin1StringView NotAccepted("not accepted by receiving widget");

class QuietMessages
{
public:
    QuietMessages(std::initializer_list<QLatin1StringView> fragments) : quiet(fragments)
    {
        Q_ASSERT(!current);
        current = this;
        previous = qInstallMessageHandler(handle);
    }
    ~QuietMessages()
    {
        qInstallMessageHandler(previous);
        current = nullptr;
    }
    QuietMessages(const QuietMessages &) = delete;
    QuietMessages &operator=(const QuietMessages &) = delete;

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtWarningMsg) {
            for (QLatin1StringView fragment : current->quiet)
                if (message.contains(fragment))
                    return;
        }
        current->previous(type, context, message);
    }

    QList<QLatin1StringView> quiet;
    QtMessageHandler previous = nullptr;
    static inline QuietMessages *current = nullptr;
};

} // namespace testing
