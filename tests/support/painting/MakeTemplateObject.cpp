// Writes the object file templateObject makes for one of the 24 paintings, for
// trying the program by hand and for the benchmarks:
//
//   make-template-object CAPTION FILE [OTHER-BYTES]
#include "painting/TemplateCatalogue.h"
#include "tests/support/painting/TemplateObject.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: make-template-object CAPTION FILE [OTHER-BYTES]\n");
        return 2;
    }
    const std::vector<const PaintingTemplate*> found = TemplateCatalogue::byCaption(arguments[1]);
    if (found.size() != 1) {
        std::fprintf(stderr, "no single painting is called %s\n", qPrintable(arguments[1]));
        return 1;
    }
    TemplateObjectOptions options;
    options.otherBytes = arguments.value(3).toInt();
    QFile file(arguments[2]);
    if (!file.open(QIODevice::WriteOnly) || file.write(templateObject(*found.front(), options)) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(arguments[2]));
        return 1;
    }
    return 0;
}
