#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantor"));
    QApplication::setOrganizationName(QStringLiteral("Vantor"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Vantor"));
    window.showMaximized();
    window.activateWindow();
    return app.exec();
}
