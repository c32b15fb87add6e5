// SPDX-License-Identifier: MIT
#include "savefile.h"

#include "filereplacement.h"

#include <QBuffer>
#include <QFile>

QString saveFile(
    const QString& path, const std::function<bool(QIODevice&)>& write, const QStringList& inputs)
{
    // The content is made in memory first: a painter reports nothing of the writes it makes into
    // a device, so the file's writes are checked where the bytes are known.
    QByteArray content;
    QBuffer buffer(&content);
    buffer.open(QIODevice::WriteOnly);
    if (!write(buffer))
        return QStringLiteral("the data could not be encoded");
    buffer.close();
    QList<QByteArray> inputNames;
    for (const QString& input : inputs)
        inputNames.append(QFile::encodeName(input));
    try {
        replaceFile(QFile::encodeName(path), content, inputNames);
    } catch (const FileWriteError& error) {
        return error.reason();
    }
    return {};
}
