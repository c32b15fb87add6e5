// SPDX-License-Identifier: MIT
#include "filename.h"

namespace {

// Converts file names between the system's bytes and QString, and renders them for a terminal or
// for Unicode-only output. Decoding walks the bytes one valid UTF-8 sequence at a time; a byte
// that starts none becomes a single code unit, kEscapeBase plus the byte. fileNameBytes subtracts
// the same base, and the two display functions recognise the same range through isEscapedByte, so
// base and range must change together.
constexpr char16_t kEscapeBase = 0xDC00; // U+DC80 to U+DCFF stand for the bytes 0x80 to 0xFF

bool isEscapedByte(char16_t u)
{
    return u >= kEscapeBase + 0x80 && u <= kEscapeBase + 0xFF;
}

// The length of the valid UTF-8 sequence at bytes[i], or 0 when there is none.
qsizetype utf8Length(const QByteArray& bytes, qsizetype i)
{
    const auto byte = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    unsigned char low = 0x80; // the second byte's bounds, which rule out overlong forms,
    unsigned char high = 0xBF; // surrogates and code points past U+10FFFF
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        // 0x80 to 0xBF only continue a sequence, and 0xC0, 0xC1 and 0xF5 upwards start no valid
        // one.
        return 0;
    }
    // The length is tested first, so a sequence cut off by the end of the name is refused before
    // its second byte is read.
    if (i + length > bytes.size() || byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (qsizetype k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    }
    return length;
}

} // namespace

QString fileNameFromBytes(const QByteArray& bytes)
{
    QString name;
    name.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype length = utf8Length(bytes, i);
        if (length == 0) {
            // In "\xE9t" the lead 0xE9 calls for three bytes that are not there, so it becomes
            // U+DCE9. Only this one byte is consumed: "t" is then tried afresh and kept as text.
            name += QChar(char16_t(kEscapeBase + static_cast<unsigned char>(bytes[i])));
            ++i;
        } else {
            name += QString::fromUtf8(bytes.constData() + i, length);
            i += length;
        }
    }
    return name;
}

QByteArray fileNameBytes(const QString& name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype from = 0;
    // The pass at i == size() has no code unit to convert; it flushes the text after the last
    // escaped byte. Without it a plain ASCII name would come out empty.
    for (qsizetype i = 0; i <= name.size(); ++i) {
        if (i < name.size() && !isEscapedByte(name[i].unicode()))
            continue;
        bytes += QStringView(name).sliced(from, i - from).toUtf8();
        if (i < name.size())
            bytes += char(name[i].unicode() - kEscapeBase);
        from = i + 1;
    }
    return bytes;
}

QString printableFileName(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const auto hex = [&out](unsigned value) {
            // Padded to two digits, so 0x07 reads "\x07".
            out += QStringLiteral("\\x")
                + QString::number(value, 16).toUpper().rightJustified(2, u'0');
        };
        if (isEscapedByte(u))
            hex(u - kEscapeBase);
        else if (u == u'\\')
            out += QStringLiteral("\\\\");
        else if (u == u'\t')
            out += QStringLiteral("\\t");
        else if (u == u'\n')
            out += QStringLiteral("\\n");
        else if (u == u'\r')
            out += QStringLiteral("\\r");
        else if (u < 0x20 || u == 0x7F)
            hex(u);
        else if (u >= 0x80 && u <= 0x9F) // C1 controls, told apart from the bytes above
            out += QStringLiteral("\\u00") + QString::number(u, 16).toUpper();
        else
            out += c;
    }
    return out;
}

QString unicodeFileName(const QString& name)
{
    QString out = name;
    for (QChar& c : out) {
        if (isEscapedByte(c.unicode()))
            c = QChar(QChar::ReplacementCharacter);
    }
    return out;
}
