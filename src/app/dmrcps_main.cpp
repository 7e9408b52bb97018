#include <QApplication>

#include "app/main_frame.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    dmrcps::CMainFrame frame(QStringLiteral("DMR"));
    frame.show();
    return QApplication::exec();
}
