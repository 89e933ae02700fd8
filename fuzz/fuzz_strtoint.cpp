// Fuzzes text to integer against the model of the year box's rules that the
// tests keep apart from the platform's code (StrToIntModel.h): the two must
// agree on every text, and strToInt must throw exactly when the text is
// refused, with the message the model gives.
//
// Input bytes read as Latin-1, so that digits, signs and prefixes come up
// often; an input that starts with byte FF reads the rest as UTF-16 code units,
// so that any character (full-width digits, lone surrogates) can come up too.

#include "Error.h"
#include "StrToInt.h"
#include "StrToIntModel.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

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

    const std::optional<long long> expected = testing::strToIntModel(units);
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
        if (e.message().toStdU16String() != testing::strToIntModelMessage(units))
            disagree(text, "the message does not quote the text as the rules say");
    }
    return 0;
}
