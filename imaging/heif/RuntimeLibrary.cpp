/*
 * Tries each name in order and stops at the first that loads; if none loads, isLoaded stays false.
 */
#include "imaging/heif/RuntimeLibrary.h"

RuntimeLibrary::RuntimeLibrary(const QList<Name>& names)
{
    for (const Name& name : names) {
        // A negative version means the file name is passed to QLibrary without one.
        if (name.version >= 0)
            m_library.setFileNameAndVersion(name.file, name.version);
        else
            m_library.setFileName(name.file);
        if (m_library.load())
            return;
    }
}
