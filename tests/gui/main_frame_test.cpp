#include <QtTest>

#include "app/main_frame.h"

class MainFrameTest : public QObject {
    Q_OBJECT
private slots:
    void opensWithTitle() {
        dmrcps::CMainFrame frame(QStringLiteral("DMR"));
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QCOMPARE(frame.windowTitle(), QStringLiteral("DMR"));
    }
};

QTEST_MAIN(MainFrameTest)
#include "main_frame_test.moc"
