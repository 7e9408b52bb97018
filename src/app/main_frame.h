#pragma once

#include <QMainWindow>

namespace dmrcps {

// The application's main window.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(const QString& title, QWidget* parent = nullptr);
};

}  // namespace dmrcps
