#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLabel placeholder(QStringLiteral("Easelcraft"));
    placeholder.setWindowTitle(QStringLiteral("Easelcraft"));
    placeholder.show();
    return app.exec();
}
