// SPDX-License-Identifier: MIT
#pragma once

#include <QLibrary>
#include <QString>

// A C library opened when the program first needs it rather than when it starts: the libraries
// of class sharing (with OpenSSL) and of spreadsheets would make every window start later, and
// most sessions use neither. The library stays loaded until the program ends.
class RuntimeLibrary
{
public:
    // fileName: the library's name as the linker records it ("libmosquitto.so.1").
    explicit RuntimeLibrary(const QString& fileName);

    // Sets target to the library's function of that name, or to null (the reason in error()).
    template <typename Function> void resolve(const char* name, Function& target)
    {
        target = reinterpret_cast<Function>(resolveFunction(name));
    }

    // Empty when the library and every function asked for were found; else what was missing,
    // for the user.
    QString error() const { return m_error; }

private:
    QFunctionPointer resolveFunction(const char* name);

    QLibrary m_library;
    QString m_error;
};

// A table of a library's functions is a struct with a member of each function's own type, made
// from a list macro of their names, and the reason it cannot be used:
//   struct Api { LIST(TITRATION_LIBRARY_FUNCTION) QString error; };
// loaded with loadRuntimeLibrary<Api>(fileName, [](RuntimeLibrary& library, Api& functions) {
//   LIST(TITRATION_LIBRARY_RESOLVE) }).
#define TITRATION_LIBRARY_FUNCTION(name) decltype(&::name) name = nullptr;
#define TITRATION_LIBRARY_RESOLVE(name) library.resolve(#name, functions.name);

template <typename Table, typename ResolveAll>
Table loadRuntimeLibrary(const QString& fileName, ResolveAll resolveAll)
{
    Table functions;
    RuntimeLibrary library(fileName);
    resolveAll(library, functions);
    functions.error = library.error();
    return functions;
}
