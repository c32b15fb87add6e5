// SPDX-License-Identifier: MIT
#include "runtimelibrary.h"

RuntimeLibrary::RuntimeLibrary(const QString& fileName)
    : m_library(fileName)
{
    if (!m_library.load())
        m_error = QStringLiteral("%1 cannot be loaded (%2)").arg(fileName, m_library.errorString());
}

QFunctionPointer RuntimeLibrary::resolveFunction(const char* name)
{
    if (!m_library.isLoaded())
        return nullptr;
    const QFunctionPointer function = m_library.resolve(name);
    if (!function && m_error.isEmpty())
        m_error = QStringLiteral("%1 has no function %2: the installed version is not the one "
                                 "this program was built with")
                      .arg(m_library.fileName(), QLatin1StringView(name));
    return function;
}
