// SPDX-License-Identifier: MIT
#include "sheetxml.h"

#include "pointsfile.h"

void checkXml(const QXmlStreamReader& xml, const QString& part)
{
    if (xml.hasError()) {
        throw PointsFileError(
            QStringLiteral("The spreadsheet cannot be read: its part '%1' is damaged (line %2: %3)")
                .arg(part)
                .arg(xml.lineNumber())
                .arg(xml.errorString()));
    }
}

QString elementText(QXmlStreamReader& xml)
{
    return xml.readElementText(QXmlStreamReader::IncludeChildElements);
}

QStringView attribute(const QXmlStreamAttributes& attributes, QStringView localName)
{
    for (const QXmlStreamAttribute& a : attributes) {
        if (a.name() == localName)
            return a.value();
    }
    return {};
}
