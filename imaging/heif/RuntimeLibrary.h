#pragma once

#include <QLibrary>
#include <QList>
#include <QString>

// A library of C functions loaded by name when it is first needed rather than
// linked: the programs start without loading it, and a system without it still
// opens every other picture. Each user lists the functions it calls once, in an
// X-macro list, and gets a member for each through the two macros below.
class RuntimeLibrary
{
public:
    // A name as QLibrary takes it: "heif" with version 1 is libheif.so.1 on
    // Linux, libheif.1.dylib on macOS and heif.dll on Windows.
    struct Name
    {
        QString file;
        int version = -1; // none
    };

    // Loads the first of the names that loads.
    explicit RuntimeLibrary(const QList<Name>& names);

    bool isLoaded() const { return m_library.isLoaded(); }

    // Points function at the library's function of that name; false when the
    // library has none.
    template <typename Function> bool find(Function*& function, const char* name)
    {
        function = reinterpret_cast<Function*>(m_library.resolve(name));
        return function != nullptr;
    }

private:
    QLibrary m_library;
};

// In a class body: a member for each function of the list, named and typed as
// the library's header declares the function.
#define EASELCRAFT_RUNTIME_FUNCTIONS(LIST) LIST(EASELCRAFT_RUNTIME_POINTER)
#define EASELCRAFT_RUNTIME_POINTER(name) decltype(&::name) name = nullptr;

// In a member function: points every member of the list at the library's
// function, and is true when the library has every one.
#define EASELCRAFT_FIND_RUNTIME_FUNCTIONS(LIST, runtimeLibrary)                                              \
    [&](RuntimeLibrary& libraryToSearch) {                                                                   \
        bool complete = true;                                                                                \
        LIST(EASELCRAFT_FIND_RUNTIME_FUNCTION)                                                               \
        return complete;                                                                                     \
    }(runtimeLibrary)
#define EASELCRAFT_FIND_RUNTIME_FUNCTION(name) complete = libraryToSearch.find(name, #name) && complete;
