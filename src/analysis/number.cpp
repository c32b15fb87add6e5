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
template <typename Char> std::optional<CellNumber> parseTrimmed(const Char* begin, const Char* end)
{
    while (begin < end && isTrimmed(*begin))
        ++begin;
    while (end > begin && isTrimmed(end[-1]))
        --end;
    QVarLengthArray<char, 64> ascii;
    if (begin < end && (*begin == '+' || *begin == '-')) {
        if (*begin == '-')
            ascii.append('-'); // from_chars takes no "+"
        ++begin;
    }
    qsizetype digits = 0;
    int decimals = 0;
    bool separator = false;
    for (; begin < end; ++begin) {
        const Char c = *begin;
        if (c >= '0' && c <= '9') {
            ascii.append(char(c));
            ++digits;
            decimals += separator ? 1 : 0;
        } else if ((c == '.' || c == ',') && !separator) {
            ascii.append('.');
            separator = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0)
        return std::nullopt;

    double value = 0;
    const char* const last = ascii.constData() + ascii.size();
    const auto [stop, error] = std::from_chars(ascii.constData(), last, value);
    // Out of range: too many digits for a double; such a cell is no usable number either.
    if (error != std::errc() || stop != last || !std::isfinite(value))
        return std::nullopt;
    return CellNumber { value, decimals };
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
