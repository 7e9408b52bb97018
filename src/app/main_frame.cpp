#include "app/main_frame.h"

namespace dmrcps {

CMainFrame::CMainFrame(const QString& title, QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(title);
    resize(1024, 720);
}

}  // namespace dmrcps
