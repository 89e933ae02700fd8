// Fuzzes text to integer against a model of the year box's rules written
// separately here, on plain UTF-16 strings and without the platform's code:
// the two must agree on every text, and strToInt must throw exactly when the
// text is refused, with the message that quotes the text unchanged.
//
// Input bytes read as Latin-1, so that digits, signs and prefixes come up
// often; an input that starts with byte FF reads the rest as UTF-16 code units,
// so that any character (full-width digits, lone surrogates) can come up too.

#include "Error.h"
#include "StrToInt.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

bool isDecimal(char16_t c) { return c >= u'0' && c <= u'9'; }

int hexValue(char16_t c)
{
    const std::u16string digits = u"0123456789abcdef";
    const std::u16string upper = u"0123456789ABCDEF";
    for (int i = 0; i < 16; ++i)
        if (c == digits[i] || c == upper[i])
            return i;
    return -1;
}

std::u16string withoutLeadingZeros(const std::u16string &digits)
{
    const auto first = digits.find_first_not_of(u'0');
    return first == std::u16string::npos ? std::u16string() : digits.substr(first);
}

// The rules: blanks (32 only) first; then a sign and decimal digits, or one of
// the prefixes $ x X 0x 0X and hex digits; nothing after. Decimal must fit a
// signed 32-bit number; hex must fit 32 bits and reads as two's complement.
std::optional<long long> model(const std::u16string &text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    const std::u16string rest = text.substr(i);

    for (const std::u16string prefix : {u"0x", u"0X", u"$", u"x", u"X"}) {
        if (rest.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::u16string digits = rest.substr(prefix.size());
        if (digits.empty())
            return std::nullopt;
        for (char16_t c : digits)
            if (hexValue(c) < 0)
                return std::nullopt;
        const std::u16string significant = withoutLeadingZeros(digits);
        if (significant.size() > 8)
            return std::nullopt;
        long long value = 0;
        for (char16_t c : significant)
            value = value * 16 + hexValue(c);
        return value >= 0x80000000LL ? value - 0x100000000LL : value;
    }

    bool negative = false;
    std::u16string digits = rest;
    if (!digits.empty() && (digits[0] == u'+' || digits[0] == u'-')) {
        negative = digits[0] == u'-';
        digits = digits.substr(1);
    }
    if (digits.empty())
        return std::nullopt;
    for (char16_t c : digits)
        if (!isDecimal(c))
            return std::nullopt;
    const std::u16string significant = withoutLeadingZeros(digits);
    if (significant.size() > 10)
        return std::nullopt;
    long long value = 0;
    for (char16_t c : significant)
        value = value * 10 + (c - u'0');
    if (negative)
        value = -value;
    if (value < -2147483648LL || value > 2147483647LL)
        return std::nullopt;
    return value;
}

[[noreturn]] void disagree(const QString &text, const char *what)
{
    std::fprintf(stderr, "text \"%s\" (%lld code units): %s\n", text.toUtf8().constData(),
                 static_cast<long long>(text.size()), what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::u16string units;
    if (size > 0 && data[0] == 0xFF) {
        for (std::size_t i = 1; i + 1 < size; i += 2)
            units.push_back(char16_t(data[i] | data[i + 1] << 8));
    } else {
        for (std::size_t i = 0; i < size; ++i)
            units.push_back(char16_t(data[i]));
    }
    const QString text(reinterpret_cast<const QChar *>(units.data()), qsizetype(units.size()));

    const std::optional<long long> expected = model(units);
    const std::optional<int> got = platform::tryStrToInt(text);
    if (expected.has_value() != got.has_value())
        disagree(text, got ? "accepted, but the rules refuse it" : "refused, but the rules accept it");
    if (got && *got != *expected)
        disagree(text, "read as a different number");

    try {
        const int value = platform::strToInt(text);
        if (!expected || value != *expected)
            disagree(text, "strToInt returned where it must throw, or another number");
    } catch (const platform::Error &e) {
        if (expected)
            disagree(text, "strToInt threw for an accepted text");
        if (e.message() != u'\'' + text + QStringLiteral("' は整数ではありません"))
            disagree(text, "the message does not quote the text unchanged");
    }
    return 0;
}
