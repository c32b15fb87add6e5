// SPDX-License-Identifier: MIT
#include "savefile.h"

#include <QSaveFile>

QString saveFile(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (!write(file))
        return file.error() != QFileDevice::NoError
            ? file.errorString()
            : QStringLiteral("the data could not be encoded");
    if (!file.commit())
        return file.errorString();
    return {};
}
