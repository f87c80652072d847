// Windows of fixed size that the window system maximises anyway, as weston does from the title
// bar Qt draws: Qt's offscreen platform, too, grants every state a program asks for.

#include "ui/fixed_size.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "qt_test_main.h"

namespace {

constexpr QSize kFixedSize{285, 120};

class FixedSizeTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase() { ui::GuardFixedSizeWindows(*qApp); }

    void aFixedSizeWindowGoesBackToItsSize_data() {
        QTest::addColumn<int>("state");
        QTest::newRow("maximised") << int(Qt::WindowMaximized);
        QTest::newRow("full screen") << int(Qt::WindowFullScreen);
    }

    void aFixedSizeWindowGoesBackToItsSize() {
        QFETCH(int, state);
        QWidget window;
        window.setFixedSize(kFixedSize);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSize largest = window.size();
        connect(window.windowHandle(), &QWindow::widthChanged, &window,
                [&] { largest = largest.expandedTo(window.windowHandle()->size()); });

        window.windowHandle()->setWindowStates(Qt::WindowStates(state));

        QTRY_COMPARE(window.windowHandle()->windowStates(), Qt::WindowStates(Qt::WindowNoState));
        QTRY_COMPARE(window.size(), kFixedSize);
        QCOMPARE(window.minimumSize(), kFixedSize);
        QCOMPARE(window.maximumSize(), kFixedSize);
        // It did fill the screen meanwhile, as a compositor requires of a maximised window.
        QVERIFY2(largest.width() > kFixedSize.width(), "the window never grew");
    }

    void aWindowThatCanGrowStaysMaximised() {
        QWidget window;
        window.resize(kFixedSize);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.showMaximized();
        QTRY_VERIFY(window.width() > kFixedSize.width());
        QTest::qWait(200);  // time to undo it, were it undone
        QCOMPARE(window.windowHandle()->windowStates(), Qt::WindowStates(Qt::WindowMaximized));
    }
};

}  // namespace

MEMCARD_UI_TEST(FixedSizeTest)

#include "fixed_size_test.moc"
