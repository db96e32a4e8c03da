#include "ShowingHook.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <vector>

using THook = void (*)(QWidget*, std::function<void()>);
Q_DECLARE_METATYPE(THook)

// The moments of a window's showing that placement, the program icon and the work done ahead of
// the user wait for.
class TestShowingHook : public QObject {
    Q_OBJECT

    class TPaintCounter : public QWidget {
    public:
        int paints = 0;

    protected:
        void paintEvent(QPaintEvent*) override { ++paints; }
    };

    // What a handler saw when it ran: whether the native window was exposed, and the paints so far.
    struct TSeen {
        bool exposed;
        int paints;
    };

private slots:
    void runsAtItsMomentOfEachShowing_data()
    {
        QTest::addColumn<THook>("hook");
        QTest::addColumn<qsizetype>("runs");
        QTest::addColumn<bool>("exposed");
        // At the Show event the native window exists but is not yet on the screen.
        QTest::newRow("next showing") << THook(WhenNextShown) << qsizetype(1) << false;
        // At the first expose, which the first paint answers right after the handler.
        QTest::newRow("next first paint") << THook(AtNextFirstPaint) << qsizetype(1) << true;
        QTest::newRow("every first paint") << THook(AtEveryFirstPaint) << qsizetype(2) << true;
    }

    // Shown twice, each time painted and closed.
    void runsAtItsMomentOfEachShowing()
    {
        QFETCH(THook, hook);
        QFETCH(qsizetype, runs);
        QFETCH(bool, exposed);
        TPaintCounter window;
        std::vector<TSeen> seen;
        hook(&window, [&window, &seen] {
            seen.push_back(
                {window.windowHandle() != nullptr && window.windowHandle()->isExposed(), window.paints});
        });
        for (int showing = 0; showing < 2; ++showing) {
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QTRY_VERIFY(window.paints > 0);
            window.close();
            window.paints = 0;
        }
        QCOMPARE(qsizetype(seen.size()), runs);
        for (const TSeen& run : seen) {
            QCOMPARE(run.exposed, exposed);
            QCOMPARE(run.paints, 0);
        }
    }

    // A control painted within its window has no expose of its own.
    void aWindowWithoutANativeWindowRunsAtItsShow()
    {
        QWidget parent;
        TPaintCounter child;
        child.setParent(&parent);
        child.hide();
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        bool ran = false;
        AtNextFirstPaint(&child, [&ran] { ran = true; });
        child.show();
        QVERIFY(ran);
        QCOMPARE(child.paints, 0);
    }
};

QTEST_MAIN(TestShowingHook)
#include "tst_showing_hook.moc"
