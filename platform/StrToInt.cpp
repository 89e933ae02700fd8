/*
 * Reads typed text as an int and refuses what does not fit. tryStrToInt looks for a hex prefix
 * first and otherwise takes a sign and decimal digits. A refused text gives no value there, which
 * strToInt turns into an Error carrying notIntegerMessage.
 */
#include "StrToInt.h"

#include "Error.h"
#include "ErrorBox.h"

#include <QList>

#include <limits>

namespace platform {

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

qsizetype hexPrefixLength(QStringView s)
{
    if (s.startsWith(u"0x") || s.startsWith(u"0X"))
        return 2;
    if (s.startsWith(u'$') || s.startsWith(u'x') || s.startsWith(u'X'))
        return 1;
    return 0;
}

} // namespace

// Only U+0020 is skipped, so a tab is refused. No sign is taken before a hex prefix: "-$1" fails
// at the "$".
std::optional<int> tryStrToInt(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start] == u' ')
        ++start;
    QStringView s = text.sliced(start);

    if (const qsizetype prefix = hexPrefixLength(s)) {
        const QStringView digits = s.sliced(prefix);
        if (digits.isEmpty())
            return std::nullopt;
        quint64 value = 0;
        for (QChar c : digits) {
            const int d = hexDigit(c);
            if (d < 0)
                return std::nullopt;
            value = value * 16 + d;
            // Checked after each digit, so value cannot overflow; leading zeros do no harm, and
            // nine digits pass when the first is 0.
            if (value > 0xFFFFFFFFu)
                return std::nullopt;
        }
        // Eight hex digits are a 32-bit pattern: $FFFFFFFF is -1.
        return static_cast<qint32>(static_cast<quint32>(value));
    }

    const bool negative = s.startsWith(u'-');
    if (negative || s.startsWith(u'+'))
        s = s.sliced(1);
    if (s.isEmpty())
        return std::nullopt;
    // One more than the largest int, so that "-2147483648" gets through the loop; without the
    // minus sign the same digits are refused after it.
    constexpr qint64 limit = qint64(std::numeric_limits<int>::max()) + 1;
    qint64 value = 0;
    for (QChar c : s) {
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        if (value > limit)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

QString notIntegerMessage(const QString &text)
{
    return QStringLiteral("'%1' は整数ではありません").arg(quotedText(text));
}

int strToInt(const QString &text)
{
    if (const auto value = tryStrToInt(text))
        return *value;
    throw Error(notIntegerMessage(text));
}

} // namespace platform
