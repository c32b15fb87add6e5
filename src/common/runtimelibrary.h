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

// A table of a library's functions: a struct with a member of each function's own type, made
// from a list macro of their names, and the reason the library cannot be used.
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

// Declares the table Name of the functions that LIST names (F(name) F(name) ...), and api(),
// which loads the library fileName at its first call and gives the table; its `error` is empty
// when every function is there.
#define TITRATION_RUNTIME_LIBRARY(Name, fileName, LIST)                                            \
    struct Name                                                                                    \
    {                                                                                              \
        LIST(TITRATION_LIBRARY_FUNCTION)                                                           \
        QString error;                                                                             \
    };                                                                                             \
    const Name& api()                                                                              \
    {                                                                                              \
        static const Name library = loadRuntimeLibrary<Name>(QStringLiteral(fileName),             \
            [](RuntimeLibrary& library, Name& functions) { LIST(TITRATION_LIBRARY_RESOLVE) });     \
        return library;                                                                            \
    }
