// Text to integer as our year box reads it: blanks before, an optional sign and
// decimal digits, or a hex number after "$", "x", "X", "0x" or "0X"; nothing after.
#pragma once

#include <QString>
#include <optional>

namespace platform {

std::optional<int> tryStrToInt(QStringView text);

// What is said of a text that is no integer: "'<text>' は整数ではありません"; a
// text that holds right-to-left letters or bidirectional controls is quoted
// between U+2068 and U+2069, so that it cannot reorder the sentence.
QString notIntegerMessage(const QString &text);

// Throws platform::Error with notIntegerMessage(text) when the text is no integer.
int strToInt(const QString &text);

} // namespace platform
