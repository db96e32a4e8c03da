#include "TestSupport.h"

#include <QIcon>
#include <QWindow>

#include <stdexcept>

// The application layer: title rule, failure text, separator from the regional settings, and
// the one catch site that keeps the program going after a failure.
class TestApplication : public QObject {
    Q_OBJECT

private slots:
    // A test that leaves a box or a window open fails here.
    void cleanup() { QCOMPARE(CloseLeftOpen(), QString()); }

    // The directory and everything from the first dot are dropped, and letters after the first
    // become lower case. The first letter keeps its case: COSTCALC gives Costcalc, but velmor
    // stays velmor.
    void titleFromExecutableName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("upper case") << "C:/Program Files/COSTCALC.EXE"
                                    << "Costcalc";
        QTest::newRow("first dot ends it") << "cost.calc.exe"
                                           << "cost";
        QTest::newRow("no extension") << "/usr/bin/velmor"
                                      << "velmor";
        QTest::newRow("mixed case") << "/opt/VelMor"
                                    << "Velmor";
        QTest::newRow("cyrillic") << "/opt/ВЕЛЬМОР.exe"
                                  << "Вельмор";
    }

    void titleFromExecutableName()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(TitleFromExecutable(path), title);
    }

    void separatorFromRegionalSettings_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<char>("separator");
        QTest::newRow("Russian") << QLocale(QLocale::Russian, QLocale::Russia) << ',';
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << ',';
        QTest::newRow("American") << QLocale(QLocale::English, QLocale::UnitedStates) << '.';
        QTest::newRow("C") << QLocale::c() << '.';
        // This locale's decimal symbol lies outside ASCII and does not fit the single char
        // returned, so a point is expected instead.
        QTest::newRow("Arabic symbol no field can hold") << QLocale(QLocale::Arabic, QLocale::Egypt) << '.';
    }

    void separatorFromRegionalSettings()
    {
        QFETCH(QLocale, locale);
        QFETCH(char, separator);
        QCOMPARE(DecimalSeparatorOf(locale), separator);
    }

    void guardReportsTheFailureAndTheProgramGoesOn()
    {
        InitializeApplication();
        struct TThrower {
            int calls = 0;
            void Fail()
            {
                ++calls;
                throw std::runtime_error("Something broke");
            }
        } thrower;
        TModalAnswerer boxes;
        const auto handler = Guarded(&thrower, &TThrower::Fail);
        handler();
        // The second call shows that the same handler still works after a failure; an exception
        // escaping the first would end the test before it.
        handler();
        QCOMPARE(thrower.calls, 2);
        QCOMPARE(boxes.Texts(), (QStringList {"Something broke.", "Something broke."}));
        QCOMPARE(boxes.seen.front().title, TitleFromExecutable(QCoreApplication::applicationFilePath()));
        QCOMPARE(boxes.seen.front().icon, QMessageBox::Critical);
        QVERIFY(boxes.seen.front().centredOnScreen);
    }

    // A message box is a window of its own on the task bar and in window switchers; it ends with
    // the program's icon like the others, although it never inherits one.
    void messageBoxEndsWithTheProgramIcon()
    {
        InitializeApplication();
        QList<QSize> sizes;
        TModalAnswerer answerer([&sizes](QWidget* box) {
            sizes = box->windowHandle()->icon().availableSizes();
            // The box is closed only when its icon has the expected sizes; sizes keeps the last
            // set seen for the final comparison.
            if (sizes != kProgramIconSizes)
                return false;
            box->close();
            return true;
        });
        ShowInformation(QStringLiteral("Готово"));
        QCOMPARE(sizes, kProgramIconSizes);
    }

    // The whole field text, however long and whatever it holds, reaches the user and the box
    // still fits on the screen.
    void longestFieldTextFailsInABoxThatFits()
    {
        StartProgram();
        ShowAndActivate(Form3);
        QString text;
        // Each piece is 9 characters, so 3641 of them give 32769 and truncate() cuts the last two.
        // 32767 is QLineEdit's default maximum length, beyond which setText() would shorten the
        // text.
        for (int k = 0; text.size() < 32767; ++k)
            text += QStringLiteral("12 ü руб\t");
        text.truncate(32767);
        EditOf(Form3, "Edit7")->setText(text);
        QCOMPARE(EditOf(Form3, "Edit7")->text().size(), 32767);
        TModalAnswerer boxes;
        ButtonOf(Form3, "Button1")->click();
        QCOMPARE(boxes.Texts(), QStringList {"'" + text + "' is not a valid floating point value."});
        // The message text is compared whole above, but what is shown only by its ending, which
        // must stay visible however long the field text is.
        QVERIFY(boxes.seen.front().shown.endsWith(QStringLiteral("' is not a valid floating point value.")));
        QVERIFY(Form3->screen()->availableGeometry().contains(boxes.seen.front().frame));
        QCOMPARE(EditOf(Form3, "Edit7")->text(), text);
        Form3->close();
    }
};

QTEST_MAIN(TestApplication)
#include "tst_application.moc"
