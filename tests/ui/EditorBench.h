#pragma once

#include "tests/support/painting/PaintingChecks.h"
#include "tests/ui/FakeDesktop.h"

#include "painting/TemplateCatalogue.h"
#include "ui/toolkit/WindowRegistry.h"
#include "ui/windows/PaintingEditorWindow.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

// What each test of the editor window starts from: a fake desktop, a window
// registry of its own and a photo in a temporary folder. Every window still
// open at the end is deleted, so no test sees another's.
class EditorBench
{
protected:
    void startBench()
    {
        m_desktop = FakeDesktop();
        m_programEnds = 0;
        m_registry = std::make_unique<WindowRegistry>(m_desktop.services(), [this] { ++m_programEnds; });
        m_dir = std::make_unique<QTemporaryDir>();
        m_photo = m_dir->filePath(QStringLiteral("photo.jpg"));
        QVERIFY(PaintingChecks::testPhoto(640, 480).save(m_photo, "JPEG", 92));
    }

    void clearBench()
    {
        for (const QString& name : m_registry->openWindows())
            delete m_registry->find(name);
        m_registry.reset();
    }

    // The editor of the template the chooser lists under this option.
    PaintingEditorWindow* open(int option) const
    {
        return PaintingEditorWindow::show(*m_registry, *TemplateCatalogue::byChooserOption(option));
    }

    FakeDesktop m_desktop;
    std::unique_ptr<WindowRegistry> m_registry;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_photo;
    int m_programEnds = 0; // how often the registry ended the program
};
