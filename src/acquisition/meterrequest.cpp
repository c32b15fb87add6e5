// SPDX-License-Identifier: MIT
#include "meterrequest.h"

const QList<MeterRequest>& meterRequestPresets()
{
    static const QList<MeterRequest> presets {
        // EZO-pH datasheet: "R" takes a reading (about 900 ms), commands end with CR.
        { QStringLiteral("Atlas Scientific EZO-pH: R, every second"), "R\r", 1000 },
        // Orion Star A series manual: GETMEAS sends the current measurement; CR ends a command,
        // the meter prompts with ">" when it can take the next.
        { QStringLiteral("Thermo Orion Star A: GETMEAS, every 2 seconds"), "GETMEAS\r", 2000 },
        // HI 9624 family user guide: "PH?" sends the pH value, answered with a CR.
        { QStringLiteral("Hanna HI 9624 family: PH?, every second"), "PH?\r", 1000 },
        // TPS 901-PH and WP-80 manuals: "?D" sends the current reading, answered with a CR.
        { QStringLiteral("TPS 901-PH, WP-80: ?D, every second"), "?D\r", 1000 },
    };
    return presets;
}

QByteArray requestBytes(const QString& typed, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return QByteArray();
    };
    QByteArray bytes;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar c = typed[i];
        if (c.unicode() > 255)
            return fail(
                QStringLiteral("\"%1\" cannot be sent: only Latin-1 characters can").arg(c));
        if (c != QLatin1Char('\\')) {
            bytes += char(c.unicode());
            continue;
        }
        const QChar next = i + 1 < typed.size() ? typed[i + 1] : QChar();
        i += 1;
        if (next == QLatin1Char('r')) {
            bytes += '\r';
        } else if (next == QLatin1Char('n')) {
            bytes += '\n';
        } else if (next == QLatin1Char('t')) {
            bytes += '\t';
        } else if (next == QLatin1Char('\\')) {
            bytes += '\\';
        } else if (next == QLatin1Char('x')) {
            bool ok = false;
            const int value = typed.mid(i + 1, 2).toInt(&ok, 16);
            if (!ok || typed.mid(i + 1, 2).size() != 2)
                return fail(QStringLiteral("\\x needs two hexadecimal digits, as in \\x02"));
            bytes += char(value);
            i += 2;
        } else {
            return fail(QStringLiteral("Unknown escape \\%1: use \\r, \\n, \\t, \\\\ or \\xHH")
                            .arg(next.isNull() ? QString() : QString(next)));
        }
    }
    if (bytes.isEmpty())
        return fail(QStringLiteral("The request is empty"));
    return bytes;
}

QString requestText(const QByteArray& bytes)
{
    QString text;
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        if (c == '\r')
            text += QStringLiteral("\\r");
        else if (c == '\n')
            text += QStringLiteral("\\n");
        else if (c == '\t')
            text += QStringLiteral("\\t");
        else if (c == '\\')
            text += QStringLiteral("\\\\");
        else if (c < 32 || c == 127)
            text += QStringLiteral("\\x%1").arg(c, 2, 16, QLatin1Char('0'));
        else
            text += QChar(c);
    }
    return text;
}

bool RequestSchedule::due(qint64 nowMsecs, qint64 intervalMsecs)
{
    if (m_last && nowMsecs - *m_last < intervalMsecs)
        return false;
    m_last = nowMsecs;
    return true;
}
