#pragma once

#include <QWidget>

class QLabel;

namespace dmrcps {

class CDocHub;

// The welcome view: the window the program starts with before any
// codeplug was read or loaded.
class CFirstView : public QWidget {
    Q_OBJECT
public:
    // Form and control identifiers of its texts (section "Resource").
    static constexpr int kFormId = 254;
    static constexpr int kWelcomeId = 2540;
    static constexpr int kHintId = 2541;

    CFirstView(CDocHub& hub, QWidget* parent = nullptr);

private:
    void retext();

    CDocHub& hub_;
};

}  // namespace dmrcps
