#pragma once

#include "painting/PaintingObject.h"
#include "painting/PaintingTemplate.h"

#include <QByteArray>
#include <QString>

#include <deque>

// A player's object as the record the painting session and the editor take for
// a built-in painting: its boxes named as the editor's layout for its shape
// names them, its texts owned here for as long as the record is used.
class ObjectTemplate
{
public:
    // The object must have passed check().
    explicit ObjectTemplate(PaintingObject object, QString fileName = {});
    ObjectTemplate(const ObjectTemplate&) = delete;
    ObjectTemplate& operator=(const ObjectTemplate&) = delete;

    const PaintingTemplate& record() const { return m_record; }
    const PaintingObject& object() const { return m_object; }
    // The object file it was read from or saved as; empty for a new object.
    const QString& fileName() const { return m_fileName; }

private:
    const char* keep(const QString& text);

    PaintingObject m_object;
    QString m_fileName;
    std::deque<QByteArray> m_texts; // what the record's names point into
    PaintingTemplate m_record;
};
