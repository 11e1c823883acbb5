// The Vexal program: builds the platform adapters and the main window.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Vexal");
    QApplication::setOrganizationName("Vexal");

    QMainWindow window;
    window.setWindowTitle("Vexal");
    window.resize(1024, 720);
    window.show();
    return app.exec();
}
