// SPDX-License-Identifier: MIT
#include "meterline.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <optional>

namespace {

enum class Quantity { None, Ph, Celsius, Millivolts, Other };

enum class TokenKind { Number, Stamp, Word, Punct, Space };

struct Token
{
    TokenKind kind = TokenKind::Space;
    QByteArray text; // a word in lower case, without a UTF-8 lead byte before "°"
    bool fraction = false; // a number with a decimal separator
    bool count = false; // a number with leading zeros and no fraction: a log or sample number
};

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// Letters, and the signs that units are written with: ° (176), º (186), µ (181), ^ and the
// UTF-8 lead byte (194) that comes before ° or µ when a meter writes UTF-8.
bool isWordChar(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '^' || c == 176 || c == 181
        || c == 186 || (c >= 192 && c != 215 && c != 247);
}

bool digitAt(QByteArrayView s, qsizetype i)
{
    return i >= 0 && i < s.size() && isDigit(static_cast<unsigned char>(s[i]));
}

// Whether the line writes decimals with a point somewhere: a comma is then never one.
bool usesDecimalPoint(QByteArrayView s)
{
    for (qsizetype i = 1; i + 1 < s.size(); ++i)
        if (s[i] == '.' && digitAt(s, i - 1) && digitAt(s, i + 1))
            return true;
    return false;
}

QList<Token> tokenize(QByteArrayView s)
{
    const bool pointDecimals = usesDecimalPoint(s);
    QList<Token> tokens;
    qsizetype i = 0;
    const qsizetype n = s.size();
    const auto at = [&](qsizetype k) { return k < n ? static_cast<unsigned char>(s[k]) : 0; };
    while (i < n) {
        const unsigned char c = at(i);
        const bool signedNumber = (c == '+' || c == '-')
            && (digitAt(s, i + 1) || (at(i + 1) == '.' && digitAt(s, i + 2))) && !digitAt(s, i - 1)
            && (i == 0 || s[i - 1] != '.');
        const bool bareFraction = c == '.' && digitAt(s, i + 1) && !digitAt(s, i - 1);
        if (isDigit(c) || signedNumber || bareFraction) {
            const qsizetype begin = i;
            if (signedNumber)
                ++i;
            while (digitAt(s, i))
                ++i;
            const qsizetype integerEnd = i;
            Token token { TokenKind::Number, {}, false, false };
            const bool comma = at(i) == ',' && !pointDecimals && digitAt(s, i + 1);
            if ((at(i) == '.' || comma) && digitAt(s, i + 1)) {
                qsizetype j = i + 1;
                while (digitAt(s, j))
                    ++j;
                // "1,2,3" is a list, not a decimal comma.
                if (!(comma && at(j) == ',' && digitAt(s, j + 1))) {
                    token.fraction = true;
                    i = j;
                }
            }
            // Dates and times: digits joined by "/", ":", a second ".", or "-" after a whole
            // number.
            const bool stamp = ((at(i) == '/' || at(i) == ':') && digitAt(s, i + 1))
                || (at(i) == '.' && token.fraction && digitAt(s, i + 1))
                || (at(i) == '-' && !token.fraction && digitAt(s, i + 1));
            if (stamp) {
                while (i < n
                    && (digitAt(s, i) || at(i) == '/' || at(i) == ':' || at(i) == '.'
                        || at(i) == '-'))
                    ++i;
                tokens.append({ TokenKind::Stamp, s.sliced(begin, i - begin).toByteArray() });
                continue;
            }
            QByteArray text = s.sliced(begin, i - begin).toByteArray();
            const qsizetype sign = signedNumber ? 1 : 0;
            token.count = !token.fraction && integerEnd - begin - sign > 1 && text[sign] == '0';
            token.text = std::move(text);
            tokens.append(std::move(token));
            continue;
        }
        if (isWordChar(c) || c == '%') {
            QByteArray word;
            if (c == '%') {
                word = "%";
                ++i;
            } else {
                // "mS/cm", "mg/L", "S/N": a "/" between letters stays in the word.
                while (i < n && (isWordChar(at(i)) || (at(i) == '/' && isWordChar(at(i + 1))))) {
                    if (at(i) != 194)
                        word.append(char(at(i) >= 'A' && at(i) <= 'Z' ? at(i) + 32 : at(i)));
                    ++i;
                }
            }
            tokens.append({ TokenKind::Word, word });
            continue;
        }
        if (c <= 32) {
            while (i < n && at(i) <= 32)
                ++i;
            tokens.append({ TokenKind::Space, {} });
            continue;
        }
        tokens.append({ TokenKind::Punct, QByteArray(1, char(c)) });
        ++i;
    }
    return tokens;
}

bool isOneOf(const QByteArray& word, std::initializer_list<const char*> words)
{
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return word == w; });
}

// The quantity a unit word after a number names; nullopt for a word that is no unit.
std::optional<Quantity> unitQuantity(const QByteArray& w)
{
    if (w == "ph")
        return Quantity::Ph;
    if (w == "mv")
        return Quantity::Millivolts;
    // °C as meters write it: with the degree sign (octal 260), a letter o, a caret, the masculine
    // ordinal sign (272), the code page 437 degree (ø, 370, in Latin-1), or a plain C; "oCm" for
    // a temperature set by hand.
    if (isOneOf(w, { "\260c", "oc", "^c", "\272c", "\370c", "c", "degc", "cel", "ocm" }))
        return Quantity::Celsius;
    // µ is octal 265.
    if (isOneOf(w,
            { "v", "f", "\260f", "of", "^f", "k", "%", "ppm", "ppt", "ppb", "mg/l", "g/l", "ms",
                "us", "\265s", "ms/cm", "us/cm", "\265s/cm", "s/cm", "s/m", "sec", "min", "h", "ml",
                "l", "mol/l", "mm", "psu", "rh", "hpa", "mbar", "ntu", "mg" }))
        return Quantity::Other;
    return std::nullopt;
}

// Words that flag a reading's state and name no quantity: a label made of them marks nothing.
bool isFlag(const QByteArray& w)
{
    return isOneOf(w,
        { "s", "u", "a", "stable", "unstable", "auto", "hold", "ok", "value", "reading", "result",
            "meas", "measurement", "current" });
}

Quantity labelQuantity(const QList<QByteArray>& words)
{
    Quantity found = Quantity::None;
    for (const QByteArray& w : words) {
        if (w == "ph")
            return Quantity::Ph;
        if (isOneOf(w, { "temp", "temperature", "t", "atc", "mtc", "tc" }))
            found = Quantity::Celsius;
        else if (isOneOf(w, { "mv", "orp", "e", "redox" }))
            found = Quantity::Millivolts;
        else if (found == Quantity::None && !isFlag(w))
            found = Quantity::Other;
    }
    return found;
}

struct Number
{
    qsizetype token = 0;
    Quantity label = Quantity::None;
    bool labelled = false; // a word or "#" before it that is not only a flag
    std::optional<Quantity> unit;
    Quantity quantity = Quantity::None;
};

bool isFieldGap(const Token& t)
{
    return t.kind == TokenKind::Space
        || (t.kind == TokenKind::Punct && (t.text == "," || t.text == ";"));
}

bool isLabelPunct(const Token& t)
{
    return t.kind == TokenKind::Punct && (t.text == ":" || t.text == "=");
}

QString numberText(const Token& t)
{
    QByteArray text = t.text;
    if (text.startsWith('+'))
        text.remove(0, 1);
    const qsizetype sign = text.startsWith('-') ? 1 : 0;
    while (text.size() > sign + 1 && text[sign] == '0' && isDigit(uchar(text[sign + 1])))
        text.remove(sign, 1);
    return QString::fromLatin1(text);
}

double valueOf(const Token& t)
{
    QByteArray text = t.text;
    text.replace(',', '.');
    return text.toDouble();
}

} // namespace

MeterValues readMeterLine(QByteArrayView line)
{
    MeterValues values;
    values.hasDigit = std::any_of(
        line.begin(), line.end(), [](char c) { return isDigit(static_cast<unsigned char>(c)); });
    if (!values.hasDigit)
        return values;

    const QList<Token> tokens = tokenize(line);
    QList<Number> numbers;
    QList<QByteArray> pendingLabel; // words since the last number or stamp
    bool pendingCode = false; // "#" since then
    qsizetype joinedWord = -1; // a word directly before the current token
    QList<bool> usedAsUnit(tokens.size(), false);

    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        switch (t.kind) {
        case TokenKind::Space:
            joinedWord = -1;
            break;
        case TokenKind::Punct:
            joinedWord = -1;
            if (t.text == "#")
                pendingCode = true;
            break;
        case TokenKind::Word:
            if (!usedAsUnit[i])
                pendingLabel << t.text;
            joinedWord = i;
            break;
        case TokenKind::Stamp:
            pendingLabel.clear();
            pendingCode = false;
            joinedWord = -1;
            break;
        case TokenKind::Number: {
            Number number;
            number.token = i;
            if (t.count) {
                number.quantity = Quantity::Other;
            } else {
                number.label = labelQuantity(pendingLabel);
                // A word joined to the number is its code: "p07.02" a pH, "T025.0" a
                // temperature, anything else a model, serial or channel ("HI98191", "X51250").
                if (joinedWord >= 0 && !usedAsUnit[joinedWord]) {
                    const QByteArray& code = tokens[joinedWord].text;
                    if (code == "p" || code == "ph")
                        number.label = Quantity::Ph;
                    else if (code == "t")
                        number.label = Quantity::Celsius;
                    else
                        number.label = Quantity::Other;
                }
                if (pendingCode && number.label == Quantity::None)
                    number.label = Quantity::Other;
                number.labelled = number.label != Quantity::None;
            }
            pendingLabel.clear();
            pendingCode = false;
            joinedWord = -1;

            // The unit after it: joined to it, or after spaces or a field's comma or semicolon
            // ("111.2, mV", "25.0,C") unless it labels the next number.
            qsizetype j = i + 1;
            const bool joined = j < tokens.size() && tokens[j].kind == TokenKind::Word;
            bool fieldSeparated = false;
            while (!joined && j < tokens.size() && isFieldGap(tokens[j])) {
                fieldSeparated = fieldSeparated || tokens[j].kind == TokenKind::Punct;
                ++j;
            }
            if (!t.count && j < tokens.size() && tokens[j].kind == TokenKind::Word) {
                const std::optional<Quantity> unit = unitQuantity(tokens[j].text);
                // A word followed by ":" or "=" labels what comes next; so does one after a
                // space that follows a labelled number ("pH 7.02 mV -12.3"), which needs no unit,
                // while in comma-separated fields each value's unit is the field after it. A pH
                // is never a whole number.
                const bool labelsNext = !joined
                    && ((j + 1 < tokens.size() && isLabelPunct(tokens[j + 1]))
                        || (number.labelled && !fieldSeparated)
                        || (unit == Quantity::Ph && !t.fraction));
                if (unit && !labelsNext) {
                    number.unit = unit;
                    usedAsUnit[j] = true;
                }
            }
            numbers << number;
            break;
        }
        }
    }

    for (Number& number : numbers) {
        if (number.quantity != Quantity::None)
            continue;
        // The unit after a number says what it is, before a label: in "pH,4.61,pH,111.2, mV"
        // the mode "pH" comes before each value and each value's unit after it.
        number.quantity = number.unit ? *number.unit : number.label;
    }

    const auto only = [&](Quantity quantity) -> const Token* {
        const Token* found = nullptr;
        for (const Number& number : numbers) {
            if (number.quantity != quantity)
                continue;
            const Token& t = tokens[number.token];
            if (found && valueOf(*found) != valueOf(t))
                return nullptr; // two different values: which one is meant cannot be told
            found = &t;
        }
        return found;
    };

    const Token* ph = only(Quantity::Ph);
    if (!ph && std::none_of(numbers.begin(), numbers.end(), [](const Number& n) {
            return n.quantity == Quantity::Ph;
        })) {
        const auto unmarked = std::count_if(numbers.begin(), numbers.end(),
            [](const Number& n) { return n.quantity == Quantity::None; });
        if (unmarked == 1) {
            const auto it = std::find_if(numbers.begin(), numbers.end(),
                [](const Number& n) { return n.quantity == Quantity::None; });
            if (tokens[it->token].fraction)
                ph = &tokens[it->token];
        }
    }
    if (ph && valueOf(*ph) >= kLowestPh && valueOf(*ph) <= kHighestPh)
        values.ph = numberText(*ph);
    if (const Token* t = only(Quantity::Celsius))
        values.celsius = numberText(*t);
    if (const Token* t = only(Quantity::Millivolts))
        values.millivolts = numberText(*t);
    return values;
}
