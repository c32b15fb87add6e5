// SPDX-License-Identifier: MIT
#include "number.h"

#include <QVarLengthArray>

#include <charconv>
#include <cmath>

// Accepted: [+|-] digits [sep digits], [+|-] sep digits and [+|-] digits sep, where sep is "."
// or ","; so ".5" and "5." are numbers, as people type them. Only ASCII digits count. The text
// is checked here and handed to std::from_chars, which rounds correctly and ignores the locale.
std::optional<CellNumber> parseCellNumber(QStringView cell)
{
    const QStringView text = trimCell(cell);
    QVarLengthArray<char, 64> ascii;
    qsizetype i = 0;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        if (text.front() == u'-')
            ascii.append('-'); // from_chars takes no "+"
        ++i;
    }
    qsizetype digits = 0;
    int decimals = 0;
    bool separator = false;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            ascii.append(char(c));
            ++digits;
            decimals += separator ? 1 : 0;
        } else if ((c == u'.' || c == u',') && !separator) {
            ascii.append('.');
            separator = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0)
        return std::nullopt;

    double value = 0;
    const char* const end = ascii.constData() + ascii.size();
    const auto [stop, error] = std::from_chars(ascii.constData(), end, value);
    // Out of range: too many digits for a double; such a cell is no usable number either.
    if (error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return CellNumber { value, decimals };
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
