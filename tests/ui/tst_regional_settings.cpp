#include "RegionalSettings.h"
#include "TestSupport.h"

#include <QProcess>

// Windows only: an open calculator follows the regional settings when the user changes the
// decimal symbol while the program runs. The change is made as Windows' own settings make it:
// the value is written to HKCU\Control Panel\International by another program (reg.exe), and
// then another process broadcasts WM_SETTINGCHANGE "intl" to every top-level window.
class TestRegionalSettings : public QObject {
    Q_OBJECT

private:
    TCalculatorDriver<TForm2> shot {Form2, 8};
    QString originalSymbol;

    static void Run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.start(program, arguments);
        // Our windows must keep answering while the broadcast waits for them.
        QTRY_VERIFY_WITH_TIMEOUT(process.state() == QProcess::NotRunning, 30000);
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
    }

    static void ChangeDecimalSymbol(const QString& symbol)
    {
        Run(QStringLiteral("reg.exe"),
            {"add", "HKCU\\Control Panel\\International", "/v", "sDecimal", "/t", "REG_SZ", "/d", symbol,
                "/f"});
        if (QTest::currentTestFailed())
            return;
        Run(QCoreApplication::applicationDirPath() + "/broadcast_setting_change.exe", {"intl"});
        // The windows hear of it through posted events.
        QCoreApplication::processEvents();
    }

    // The worked shot cartridge, its primer price written with the separator given: the money
    // text, or the message of the failure.
    QString ShotCost(QChar separator) const
    {
        TModalAnswerer boxes;
        shot.Fill({"600", "500", "2", "100", "30", "1", QStringLiteral("1") + separator + "5", "0"});
        shot.Compute();
        return boxes.seen.isEmpty() ? shot.Label("Label10")->text() : boxes.seen.front().text;
    }

private slots:
    void initTestCase()
    {
        originalSymbol = SystemDecimalSymbol();
        StartProgram();
    }

    void cleanupTestCase() { ChangeDecimalSymbol(originalSymbol); }

    void openCalculatorFollowsTheNewSeparator_data()
    {
        QTest::addColumn<QChar>("before");
        QTest::addColumn<QString>("costBefore");
        QTest::addColumn<QChar>("after");
        QTest::addColumn<QString>("costAfter");
        QTest::newRow("comma to point") << QChar(',') << "7,9 руб." << QChar('.') << "7.9 руб.";
        QTest::newRow("point to comma") << QChar('.') << "7.9 руб." << QChar(',') << "7,9 руб.";
    }

    void openCalculatorFollowsTheNewSeparator()
    {
        QFETCH(QChar, before);
        QFETCH(QString, costBefore);
        QFETCH(QChar, after);
        QFETCH(QString, costAfter);
        ChangeDecimalSymbol(before);
        shot.Renew();
        QCOMPARE(ShotCost(before), costBefore);

        ChangeDecimalSymbol(after);
        QCOMPARE(ShotCost(after), costAfter);
        // The old separator no longer reads.
        QCOMPARE(ShotCost(before), QStringLiteral("'1") + before + "5' is not a valid floating point value.");
    }
};

QTEST_MAIN(TestRegionalSettings)
#include "tst_regional_settings.moc"
