// The yardstick of the start-up benchmark: the least a Qt Widgets program
// does to put one maximised window on the screen, reporting its first frame
// the way the program does. Given a text, the window shows it in a label: the
// least a program pays to draw any text (the font database is populated the
// first time a font is needed, which an empty window never does).
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>

namespace {

class FirstFrame : public QObject {
public:
    explicit FirstFrame(const QElapsedTimer& clock) : m_clock(clock) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            QTimer::singleShot(0, this, [this] {
                std::printf("vantor: first page drawn after %lld ms\n",
                            static_cast<long long>(m_clock.elapsed()));
                std::fflush(stdout);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer& m_clock;
    bool m_done = false;
};

}  // namespace

int main(int argc, char* argv[]) {
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    QMainWindow window;
    QWidget* page = argc > 1 ? new QLabel(QString::fromLocal8Bit(argv[1])) : new QWidget;
    FirstFrame probe(clock);
    page->installEventFilter(&probe);
    window.setCentralWidget(page);
    window.showMaximized();
    window.activateWindow();
    return app.exec();
}
