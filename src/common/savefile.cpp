// SPDX-License-Identifier: MIT
#include "savefile.h"

#include <QSaveFile>

QString saveFile(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    QSaveFile file(path);
    // Unbuffered, so that every write reaches the file system and a full disk fails the write
    // that meets it: a buffered write's failure inside commit() would go unseen, and an empty
    // file would replace the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    if (!write(file))
        return file.error() != QFileDevice::NoError
            ? file.errorString()
            : QStringLiteral("the data could not be encoded");
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}
