#pragma once

#include <QString>

#include <stdexcept>

// An object file that could not be read or written, with a reason a user can
// read. A damaged object names the chunk (its type and ID) that is wrong.
class ObjectFileError : public std::runtime_error
{
public:
    explicit ObjectFileError(const QString& reason) : std::runtime_error(reason.toStdString()), m_reason(reason) {}
    const QString& reason() const { return m_reason; }

    // What a chunk says of itself contradicts its format; chunk is how
    // IffChunk::describe names it, detail says what is wrong.
    static ObjectFileError damaged(const QString& chunk, const QString& detail)
    {
        return ObjectFileError(QStringLiteral("The object file is damaged: %1 %2.").arg(chunk, detail));
    }

private:
    QString m_reason;
};
