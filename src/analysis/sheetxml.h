// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QXmlStreamReader>

// What the spreadsheet readers share about their XML.

// Throws PointsFileError naming the part and the reader's error, where the reader has one.
void checkXml(const QXmlStreamReader& xml, const QString& part);

// The text of the current element and all elements inside it, the reader left on its end.
QString elementText(QXmlStreamReader& xml);

// The value of the attribute with this local name, whatever its namespace prefix ("table:name",
// "office:value"); empty when there is none.
QStringView attribute(const QXmlStreamAttributes& attributes, QStringView localName);
