#pragma once

#include <QString>

#include <stdexcept>

// A picture that could not be read or written, with a reason a user can read.
class PictureError : public std::runtime_error
{
public:
    explicit PictureError(const QString& reason) : std::runtime_error(reason.toStdString()), m_reason(reason)
    {}
    const QString& reason() const { return m_reason; }

private:
    QString m_reason;
};
