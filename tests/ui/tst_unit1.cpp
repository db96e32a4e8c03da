#include "TestSupport.h"
#include "pictures/PictureBox.h"
#include "startup/FirstShowing.h"

#include <QBackingStore>
#include <QDialog>
#include <QFile>
#include <QIcon>
#include <QPointer>
#include <QWindow>

#include <functional>

namespace {

// Calls a function whenever an object receives events of one type, before the object handles them.
class TOnEvent : public QObject {
public:
    TOnEvent(QObject* watched, QEvent::Type type, std::function<void()> handler)
        : type_(type)
        , handler_(std::move(handler))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == type_)
            handler_();
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type type_;
    std::function<void()> handler_;
};

} // namespace

// Start-up and the chooser: creation order, hidden calculators, modal opening.
class TestUnit1 : public QObject {
    Q_OBJECT

private:
    // Presses a chooser button and reports how the dialog it opened was shown, closing it.
    struct TOpened {
        QWidget* window = nullptr;
        bool modal = false;
        bool chooserBlocked = false;
    };

    // The dialog is closed as soon as it is shown, or once `readyToClose` says so.
    TOpened OpenWith(const char* button, std::function<bool(QWidget*)> readyToClose = nullptr)
    {
        TOpened opened;
        TModalAnswerer answerer([&](QWidget* modal) {
            if (readyToClose && !readyToClose(modal))
                return false;
            opened.window = modal;
            opened.modal = modal->isModal();
            opened.chooserBlocked = modal->windowModality() == Qt::ApplicationModal;
            modal->close();
            return true;
        });
        ButtonOf(Form1, button)->click();
        return opened;
    }

private slots:
    void initTestCase() { StartProgram(); }

    // The chooser as the user first meets it, even after a test that closed it.
    void init() { ShowAndActivate(Form1); }

    // A test that leaves a box or a window open fails here.
    void cleanup() { QCOMPARE(CloseLeftOpen({Form1}), QString()); }

    void startUpCreatesAllWindowsWithTheCalculatorsHidden()
    {
        QVERIFY(Form1 && Form2 && Form3);
        QVERIFY(Form1->isVisible());
        QVERIFY(Form2->isHidden());
        QVERIFY(Form3->isHidden());
        QCOMPARE(Form2->parentWidget(), Form1);
        QCOMPARE(Form3->parentWidget(), Form1);
        // FormCreate of the bullet window has run although it was never shown.
        QCOMPARE(LabelOf(Form3, "Label15")->text(), QStringLiteral("Ща посчитаем...."));
        QCOMPARE(QApplication::focusWidget(), ButtonOf(Form1, "Button1"));
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Вельмор v " VELMOR_VERSION));
    }

    void chooserIsAFixedDialogFrameAtItsDesignedPlace()
    {
        QCOMPARE(Form1->pos(), QPoint(804, 202));
        QCOMPARE(Form1->minimumSize(), Form1->maximumSize());
        QVERIFY(Form1->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(Form1->windowFlags() & Qt::WindowMinMaxButtonsHint));
        QVERIFY(Form2->windowFlags() & Qt::WindowMinMaxButtonsHint);
        QVERIFY(!(Form3->windowFlags() & Qt::WindowMinMaxButtonsHint));
    }

    void eachButtonOpensItsCalculatorModally_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("window");
        QTest::newRow("shot") << "Button1"
                              << "Form2";
        QTest::newRow("bullet") << "Button2"
                                << "Form3";
    }

    void eachButtonOpensItsCalculatorModally()
    {
        QFETCH(QString, button);
        QFETCH(QString, window);
        const TOpened opened = OpenWith(qPrintable(button));
        QVERIFY(opened.window);
        QCOMPARE(opened.window->objectName(), window);
        QVERIFY(opened.modal);
        QVERIFY(opened.chooserBlocked);
        // Closed means hidden, not destroyed.
        QVERIFY(opened.window->isHidden());
        QVERIFY(Form1->isVisible());
        // The keyboard is back with the chooser, without a click.
        QTRY_VERIFY(Form1->isActiveWindow());
    }

    // Each window ends with the program's icon in all its sizes, the calculators at every
    // opening, as a close takes the native window with it and the next opening makes a new one.
    // None is shown with it: sent along with a new native window, its third of a megabyte would
    // hold back the window's first pixels.
    void everyWindowEndsWithTheProgramIcon()
    {
        QTRY_COMPARE(Form1->windowHandle()->icon().availableSizes(), kProgramIconSizes);
        int shownWithIcon = 0;
        auto countShownWithIcon = [&shownWithIcon](QWidget* window) {
            return [window, &shownWithIcon] {
                shownWithIcon += window->windowHandle()->icon().isNull() ? 0 : 1;
            };
        };
        TOnEvent shotShown(Form2, QEvent::Show, countShownWithIcon(Form2));
        TOnEvent bulletShown(Form3, QEvent::Show, countShownWithIcon(Form3));
        for (const char* button : {"Button1", "Button1", "Button2", "Button2"}) {
            QList<QSize> sizes;
            OpenWith(button, [&sizes](QWidget* window) {
                sizes = window->windowHandle()->icon().availableSizes();
                return sizes == kProgramIconSizes;
            });
            QCOMPARE(sizes, kProgramIconSizes);
        }
        QCOMPARE(shownWithIcon, 0);
    }

    // The icon is a PNG, which Qt reads itself; asked to guess a picture's format, Qt loads every
    // image plugin it has (SVG, GIF, ICO, JPEG and the libraries behind them) to ask each one.
    void iconIsReadWithoutLoadingImagePlugins()
    {
        QFile maps(QStringLiteral("/proc/self/maps"));
        if (!maps.open(QIODevice::ReadOnly))
            QSKIP("this system does not list a process's mapped libraries");
        QTRY_COMPARE(Form1->windowHandle()->icon().availableSizes(), kProgramIconSizes);
        QVERIFY2(!maps.readAll().contains("/imageformats/"), "an image plugin was loaded");
    }

    void chooserTabOrder()
    {
        QCOMPARE(FocusPathByKeys(ButtonOf(Form1, "Button1"), Qt::Key_Tab, Qt::NoModifier, 2),
            (QStringList {"Button2", "Button1"}));
    }

    void fontsHaveTheirDesignedPixelHeights_data()
    {
        QTest::addColumn<QWidget*>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::newRow("chooser prompt") << static_cast<QWidget*>(Form1) << "Label2" << 21 << true << false;
        QTest::newRow("chooser button") << static_cast<QWidget*>(Form1) << "Button1" << 17 << false << false;
        QTest::newRow("contact") << static_cast<QWidget*>(Form1) << "Label4" << 11 << false << false;
        QTest::newRow("shot result caption")
            << static_cast<QWidget*>(Form2) << "Label9" << 24 << false << true;
        QTest::newRow("shot result") << static_cast<QWidget*>(Form2) << "Label10" << 24 << true << false;
        QTest::newRow("shot field") << static_cast<QWidget*>(Form2) << "Edit1" << 16 << true << false;
        QTest::newRow("shot caption") << static_cast<QWidget*>(Form2) << "Label4" << 19 << false << false;
        QTest::newRow("bullet small field")
            << static_cast<QWidget*>(Form3) << "Edit1" << 11 << false << false;
        QTest::newRow("bullet large field")
            << static_cast<QWidget*>(Form3) << "Edit7" << 19 << false << false;
        QTest::newRow("bullet verdict") << static_cast<QWidget*>(Form3) << "Label15" << 19 << true << false;
    }

    void fontsHaveTheirDesignedPixelHeights()
    {
        QFETCH(QWidget*, window);
        QFETCH(QString, control);
        QFETCH(int, pixels);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        const QWidget* widget = window->findChild<QWidget*>(control);
        QVERIFY(widget);
        QCOMPARE(widget->font().pixelSize(), pixels);
        QCOMPARE(widget->font().bold(), bold);
        QCOMPARE(widget->font().italic(), italic);
    }

    void editsUseTheDesignedBackground()
    {
        for (QWidget* window : {static_cast<QWidget*>(Form2), static_cast<QWidget*>(Form3)}) {
            for (const QLineEdit* edit : window->findChildren<QLineEdit*>())
                QCOMPARE(edit->palette().color(QPalette::Base), kClInfoBk);
        }
    }

    // Labels take the size of their text, whatever the definition said: in a calculator made
    // anew, and when one of its captions is lengthened while it is hidden.
    void labelsAreSizedToTheirText()
    {
        delete Form3;
        CreateForm(Form3, Form1);
        QLabel* caption = LabelOf(Form3, "Label2");
        const int designedWidth = caption->width();
        SetLabelText(caption, caption->text() + QStringLiteral(" за штуку"));
        ShowAndActivate(Form3);
        QVERIFY(caption->width() > designedWidth);
        for (QWidget* window : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(Form3)}) {
            for (const QLabel* label : window->findChildren<QLabel*>()) {
                QCOMPARE(label->size(), label->sizeHint());
                QVERIFY(!label->autoFillBackground());
            }
        }
        Form3->close();
    }

    // A hidden window is prepared for its first showing once the first window is on the
    // screen, even one whose picture covers it and so never paints itself, as the chooser's
    // does; it stays hidden and is never told it was shown. Its native window and the image
    // its first paint draws into are made then too, the window left unmapped.
    void hiddenWindowIsPreparedOnceTheFirstIsOnTheScreen()
    {
        QWidget first;
        first.setGeometry(0, 0, 100, 80);
        auto* cover = new TPictureBox(&first);
        cover->setPicture(QStringLiteral(":/pictures/chooser.jpg"));
        cover->setGeometry(first.rect());
        QDialog hidden(&first);
        auto* picture = new TPictureBox(&hidden);
        picture->setPicture(QStringLiteral(":/pictures/shot.jpg"));
        picture->setGeometry(0, 0, 200, 150);
        int shows = 0;
        TOnEvent counter(&hidden, QEvent::Show, [&shows] { ++shows; });
        RunAfterFirstPaint(&first, FirstShowingSteps(&hidden));
        QVERIFY(!picture->isDecoded());

        first.show();
        QTRY_VERIFY(picture->isDecoded());
        QTRY_VERIFY(hidden.testAttribute(Qt::WA_WState_Created));
        QCOMPARE(hidden.backingStore()->size(), hidden.size());
        QVERIFY(hidden.isHidden());
        QVERIFY(!hidden.windowHandle()->isVisible());
        QVERIFY(!hidden.windowHandle()->isExposed());
        QCOMPARE(cover->internalWinId(), WId(0)); // the first window's controls stay its own paint
        QCOMPARE(shows, 0);
    }

    // Last, as it ends the program: closing the chooser asks nothing and ends the event loop,
    // hidden calculators or not.
    void closingTheChooserEndsTheProgram()
    {
        QTimer::singleShot(0, Form1, &QWidget::close);
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(Form1->isHidden());
    }
};

QTEST_MAIN(TestUnit1)
#include "tst_unit1.moc"
