// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;

// Writes a file with replaceFile(): `write` fills the new content and says whether it could; the
// file at path is replaced only by the whole of it, so a failed export leaves what was there.
// Refuses a path that is one of `inputs` (the files the content is made from) or that is not a
// regular file. Returns the reason of a failure, else an empty text.
QString saveFile(const QString& path, const std::function<bool(QIODevice&)>& write,
    const QStringList& inputs = {});
