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
    TCalculatorDriver<TForm2> shot {Form2};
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

    // A text of the examples table written with the separator given in place of its comma.
    static QString WrittenWith(std::string_view text, QChar separator)
    {
        return QString::fromUtf8(text.data(), qsizetype(text.size())).replace(QLatin1Char(','), separator);
    }

    // The worked shot cartridge, its primer price written with the separator given: the money
    // text, or the message of the failure.
    QString ShotCost(QChar separator) const
    {
        TModalAnswerer boxes;
        QStringList fields;
        for (const std::string_view text : examples::shot::worked.fields)
            fields << WrittenWith(text, separator);
        shot.Fill(fields);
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
        const std::string_view cost = examples::shot::worked.result;
        QTest::newRow("comma to point")
            << QChar(',') << WrittenWith(cost, ',') << QChar('.') << WrittenWith(cost, '.');
        QTest::newRow("point to comma")
            << QChar('.') << WrittenWith(cost, '.') << QChar(',') << WrittenWith(cost, ',');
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
        QCOMPARE(ShotCost(before),
            "'" + WrittenWith(examples::shot::worked.fields[6], before)
                + "' is not a valid floating point value.");
    }
};

QTEST_MAIN(TestRegionalSettings)
#include "tst_regional_settings.moc"
