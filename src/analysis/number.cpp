// SPDX-License-Identifier: MIT
#include "number.h"

#include <QVarLengthArray>

#include <charconv>
#include <cmath>
#include <type_traits>

namespace {

template <typename Char> bool isTrimmed(Char c)
{
    return static_cast<std::make_unsigned_t<Char>>(c) < 33;
}

// Accepted: [+|-] digits [sep digits], [+|-] sep digits and [+|-] digits sep, where sep is "."
// or ","; so ".5" and "5." are numbers, as people type them. Only ASCII digits count. The text
// is checked here and handed to std::from_chars, which rounds correctly and ignores the locale.
// Bytes with a "." are handed over where they lie; a "," (which from_chars does not take) or
// UTF-16 text is copied as ASCII with a "." first.
template <typename Char> std::optional<CellNumber> parseTrimmed(const Char* begin, const Char* end)
{
    while (begin < end && isTrimmed(*begin))
        ++begin;
    while (end > begin && isTrimmed(end[-1]))
        --end;
    const bool negative = begin < end && *begin == '-';
    if (begin < end && (*begin == '+' || *begin == '-'))
        ++begin; // from_chars takes no "+"; the "-" is put back below
    qsizetype digits = 0;
    int decimals = 0;
    const Char* separator = nullptr;
    for (const Char* c = begin; c < end; ++c) {
        if (*c >= '0' && *c <= '9') {
            ++digits;
            decimals += separator ? 1 : 0;
        } else if ((*c == '.' || *c == ',') && !separator) {
            separator = c;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0)
        return std::nullopt;

    double value = 0;
    std::from_chars_result result {};
    const char* last = nullptr;
    if constexpr (std::is_same_v<Char, char>) {
        if (!separator || *separator == '.') {
            last = end;
            result = std::from_chars(begin, end, value, std::chars_format::fixed);
        }
    }
    QVarLengthArray<char, 64> ascii;
    if (!last) {
        for (const Char* c = begin; c < end; ++c)
            ascii.append(c == separator ? '.' : char(*c));
        last = ascii.constData() + ascii.size();
        result = std::from_chars(ascii.constData(), last, value, std::chars_format::fixed);
    }
    // Out of range: too many digits for a double; such a cell is no usable number either.
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value))
        return std::nullopt;
    return CellNumber { negative ? -value : value, decimals };
}

} // namespace

std::optional<CellNumber> parseCellNumber(QStringView cell)
{
    return parseTrimmed(cell.utf16(), cell.utf16() + cell.size());
}

std::optional<CellNumber> parseCellNumber(QByteArrayView cell)
{
    return parseTrimmed(cell.data(), cell.data() + cell.size());
}

std::optional<double> parseNumber(QStringView cell)
{
    const std::optional<CellNumber> number = parseCellNumber(cell);
    return number ? std::optional<double>(number->value) : std::nullopt;
}

QStringView trimCell(QStringView cell)
{
    qsizetype begin = 0;
    qsizetype end = cell.size();
    while (begin < end && cell[begin].unicode() < 33)
        ++begin;
    while (end > begin && cell[end - 1].unicode() < 33)
        --end;
    return cell.sliced(begin, end - begin);
}
