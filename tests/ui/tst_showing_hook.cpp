#include "ShowingHook.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <vector>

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

    // Shown, painted and closed, twice.
    static void ShowTwice(TPaintCounter& window)
    {
        for (int showing = 0; showing < 2; ++showing) {
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QTRY_VERIFY(window.paints > 0);
            window.close();
            window.paints = 0;
        }
    }

    static std::function<void()> Recording(TPaintCounter& window, std::vector<TSeen>& seen)
    {
        return [&window, &seen] {
            seen.push_back(
                {window.windowHandle() != nullptr && window.windowHandle()->isExposed(), window.paints});
        };
    }

private slots:
    // At the Show event the native window exists but is not yet on the screen.
    void shownRunsOnceBeforeTheWindowIsOnTheScreen()
    {
        TPaintCounter window;
        std::vector<TSeen> seen;
        WhenNextShown(&window, Recording(window, seen));
        ShowTwice(window);
        QCOMPARE(seen.size(), 1u);
        QVERIFY(!seen[0].exposed);
        QCOMPARE(seen[0].paints, 0);
    }

    // At the first expose, the one the first paint answers right after the handler.
    void firstPaintRunsOnceAtTheExposeBeforeThePaint()
    {
        TPaintCounter window;
        std::vector<TSeen> seen;
        AtNextFirstPaint(&window, Recording(window, seen));
        ShowTwice(window);
        QCOMPARE(seen.size(), 1u);
        QVERIFY(seen[0].exposed);
        QCOMPARE(seen[0].paints, 0);
    }

    void everyShowingHasAFirstPaintOfItsOwn()
    {
        TPaintCounter window;
        std::vector<TSeen> seen;
        AtEveryFirstPaint(&window, Recording(window, seen));
        ShowTwice(window);
        QCOMPARE(seen.size(), 2u);
        for (const TSeen& showing : seen) {
            QVERIFY(showing.exposed);
            QCOMPARE(showing.paints, 0);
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
