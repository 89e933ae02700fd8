// A model of the year box's text-to-integer rules, written apart from the
// platform's code on plain UTF-16 strings, so that the fuzzer and the soak can
// judge that code by it: which texts are numbers, which number, and the
// message that refuses the others.
#pragma once

#include <QChar>

#include <optional>
#include <string>

namespace testing {

namespace strtoint_model {

inline bool isDecimal(char16_t c) { return c >= u'0' && c <= u'9'; }

inline int hexValue(char16_t c)
{
    const std::u16string digits = u"0123456789abcdef";
    const std::u16string upper = u"0123456789ABCDEF";
    for (int i = 0; i < 16; ++i)
        if (c == digits[i] || c == upper[i])
            return i;
    return -1;
}

inline std::u16string withoutLeadingZeros(const std::u16string &digits)
{
    const auto first = digits.find_first_not_of(u'0');
    return first == std::u16string::npos ? std::u16string() : digits.substr(first);
}

} // namespace strtoint_model

// The rules: blanks (32 only) first; then a sign and decimal digits, or one of
// the prefixes $ x X 0x 0X and hex digits; nothing after. Decimal must fit a
// signed 32-bit number; hex must fit 32 bits and reads as two's complement.
inline std::optional<long long> strToIntModel(const std::u16string &text)
{
    using namespace strtoint_model;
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

// The message for a refused text: the text in quotes, between U+2068 and U+2069
// when it holds a right-to-left letter (Unicode classes R and AL), an
// embedding, override or isolate control, or a mark (U+200E, U+200F); one more
// U+2069 closes each isolate that the text opens and leaves open.
inline std::u16string strToIntModelMessage(const std::u16string &text)
{
    bool reorders = false;
    std::u16string pops = u"\u2069";
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] >= 0x2066 && text[i] <= 0x2068)
            pops += u'\u2069';
        else if (text[i] == 0x2069 && pops.size() > 1)
            pops.pop_back();
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        const QChar::Direction d = QChar::direction(c);
        if (d == QChar::DirR || d == QChar::DirAL || c == 0x200E || c == 0x200F
            || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069))
            reorders = true;
    }
    const std::u16string shown = reorders ? u"\u2068" + text + pops : text;
    return u"'" + shown + u"' は整数ではありません";
}

} // namespace testing
