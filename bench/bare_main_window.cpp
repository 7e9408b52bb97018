// The yardstick of the desktop program's start: a bare main window with a
// menu bar and nothing else, built with the same Qt. Run with
// --quit-after-paint it ends once the window has been painted for the first
// time and prints how long that took, as the desktop program does.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

class QuitAfterPaint : public QObject {
public:
    QuitAfterPaint(QWidget& window, const QElapsedTimer& sinceStart)
        : window_(window), sinceStart_(sinceStart) {
        QApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && !pending_ && object->isWidgetType() &&
            (object == &window_ || window_.isAncestorOf(static_cast<QWidget*>(object)))) {
            pending_ = true;
            QTimer::singleShot(0, this, [this] {
                std::fprintf(stderr, "first paint: %.2f ms\n",
                             static_cast<double>(sinceStart_.nsecsElapsed()) / 1e6);
                QApplication::exit(0);
            });
        }
        return false;
    }

private:
    QWidget& window_;
    const QElapsedTimer& sinceStart_;
    bool pending_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication app(argc, argv);
    QMainWindow window;
    for (const char* title : {"&File", "&Edit", "&View", "&Window", "&Help"}) {
        QMenu* menu = window.menuBar()->addMenu(QString::fromLatin1(title));
        menu->addAction(QStringLiteral("&Item"));
    }
    window.resize(1000, 750);
    window.show();
    bool quit = false;
    for (int i = 1; i < argc; ++i) {
        quit = quit || std::strcmp(argv[i], "--quit-after-paint") == 0;
    }
    QuitAfterPaint* watcher = quit ? new QuitAfterPaint(window, sinceStart) : nullptr;
    const int code = QApplication::exec();
    delete watcher;
    return code;
}
