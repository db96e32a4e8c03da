/*
 * Tests the Form3 window with the same cycle as the other calculator: renew before each test, act
 * through the bullet driver, compare labels and recorded boxes, then look for windows left open.
 * The tests build on the place of Edit7, which the Tab key reaches after both buttons, and so
 * after the check for empty fields has run. Expected prices are written out in the data rows
 * together with the verdict and its colour.
 */
#include "TestSupport.h"

// The bullet-cartridge window: its own tab order (the powder charge last), message, verdicts,
// pointers and clearing.
class TestUnit3 : public QObject {
    Q_OBJECT

private:
    // The 7 matches the fields Edit1 to Edit7 and the seven texts in a complete row.
    const TCalculatorDriver<TForm3> bullet {Form3, 7};

    QLineEdit* Edit(const char* name) { return bullet.Edit(name); }
    QLabel* Label(const char* name) { return bullet.Label(name); }
    void Fill(const QStringList& texts) { bullet.Fill(texts); }
    void Compute() { bullet.Compute(); }

private slots:
    void initTestCase() { StartProgram(); }

    void init() { bullet.Renew(); }

    // A test that leaves a box or a window open fails here.
    void cleanup() { QCOMPARE(CloseLeftOpen({Form3}), QString()); }

    void firstOpening()
    {
        QCOMPARE(QApplication::focusWidget(), Edit("Edit1"));
        QCOMPARE(Label("Label1")->text(), QStringLiteral("много"));
        QCOMPARE(Label("Label15")->text(), QStringLiteral("Ща посчитаем...."));
        QCOMPARE(FontColour(Label("Label15")), kClWindowText);
        QCOMPARE(bullet.Button("Button1")->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(bullet.Button("Button2")->cursor().shape(), Qt::ForbiddenCursor);
    }

    void tabOrderLeavesThePowderChargeLast()
    {
        // Filled throughout, so that passing over Button1 in either direction opens no box; the
        // last comparison of the test relies on it.
        Fill({"1", "1", "1", "1", "1", "1", "1"});
        TModalAnswerer boxes;
        const QStringList forward {
            "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Button1", "Button2", "Edit7", "Edit1"};
        // Seven fields and two buttons take nine presses to come back to Edit1.
        QCOMPARE(FocusPathByKeys(Edit("Edit1"), Qt::Key_Tab, Qt::NoModifier, 9), forward);
        const QStringList backward {
            "Edit7", "Button2", "Button1", "Edit6", "Edit5", "Edit4", "Edit3", "Edit2", "Edit1"};
        QCOMPARE(FocusPathByKeys(Edit("Edit1"), Qt::Key_Backtab, Qt::ShiftModifier, 9), backward);
        QCOMPARE(boxes.seen.size(), 0);
    }

    void powderChargeStillEmptyWhenTheComputeButtonIsReached()
    {
        // The first six fields are filled and the seventh is empty, which is the normal state of
        // someone working forward with Tab, since Edit7 comes after Button1. The message is
        // expected in that case too.
        Fill({"10", "2", "700", "500", "1#5", "0", ""});
        Edit("Edit6")->setFocus();
        TModalAnswerer boxes;
        QTest::keyClick(Edit("Edit6"), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), bullet.Button("Button1"));
        QCOMPARE(boxes.Texts(), QStringList {"Введите числа во все поля"});
        QCOMPARE(boxes.seen.front().icon, QMessageBox::NoIcon);
    }

    // The price is bullet + wad + can price / in can * powder charge + primer + case. The rows
    // step over the limits between the verdicts.
    void calculationWritesMoneyTextAndVerdict_data()
    {
        QTest::addColumn<QStringList>("before"); // an earlier calculation, when the row needs one
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("money");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QColor>("colour");
        // Edit1 bullet, Edit2 wad, Edit3 can price, Edit4 in can, Edit5 primer, Edit6 case,
        // Edit7 powder charge.
        const QStringList tooDear {"56", "0", "0", "1", "0", "0", "0"};
        // 700 / 500 * 2.5 = 3.5 for powder; with bullet 10, wad 2, primer 1.5 and case 0 the sum
        // is exactly 17, shown without decimals.
        QTest::newRow("worked example, typed and clicked")
            << QStringList() << QStringList {"10", "2", "700", "500", "1#5", "0", "2#5"} << true << "17 руб."
            << "Нормально..." << QColor(0, 0, 0);
        QTest::newRow("too dear") << QStringList() << tooDear << false << "56 руб."
                                  << "Слишком дорого!" << QColor(255, 0, 0);
        // Starts from the dear result, so text and colour both have to change from red to green
        // and cannot be left over.
        QTest::newRow("then cheap") << tooDear << QStringList {"14", "0", "0", "1", "0", "0", "0"} << false
                                    << "14 руб."
                                    << "Отличная цена!" << QColor(0, 128, 0);
        // The limit of the cheapest grade is inclusive: 15 is still green, while the 17 of the
        // worked example is already the middle grade.
        QTest::newRow("exactly fifteen grades cheapest")
            << QStringList() << QStringList {"15", "0", "0", "1", "0", "0", "0"} << false << "15 руб."
            << "Отличная цена!" << QColor(0, 128, 0);
        // Together with the 56 of the row for the highest grade this pins the upper limit: 55 is
        // still the grade below, though both are red.
        QTest::newRow("fifty-five is dear")
            << QStringList() << QStringList {"55", "0", "0", "1", "0", "0", "0"} << false << "55 руб."
            << "Дороговато..." << QColor(255, 0, 0);
        // A negative field is accepted and calculated like any other number; the total of -4 falls
        // into the cheapest grade and opens no box.
        QTest::newRow("negative") << QStringList() << QStringList {"-4", "0", "0", "1", "0", "0", "0"}
                                  << false << "-4 руб."
                                  << "Отличная цена!" << QColor(0, 128, 0);
    }

    void calculationWritesMoneyTextAndVerdict()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, fields);
        QFETCH(bool, typed);
        QFETCH(QString, money);
        QFETCH(QString, verdict);
        QFETCH(QColor, colour);
        TModalAnswerer boxes;
        // Without this check a failed first step could go unnoticed and the row would no longer
        // test a change of verdict.
        if (!before.isEmpty()) {
            bullet.Calculate(before, false);
            QCOMPARE(Label("Label15")->text(), QStringLiteral("Слишком дорого!"));
        }
        bullet.Calculate(fields, typed);
        QCOMPARE(boxes.seen.size(), 0);
        QCOMPARE(Label("Label1")->text(), WithSeparator(money));
        QCOMPARE(Label("Label15")->text(), verdict);
        QCOMPARE(FontColour(Label("Label15")), colour);
    }

    void failureNamesThePowderChargeFirst()
    {
        Fill({"10", "2", "700", "500", "1#5", "0", "2#5"});
        // Leaves 17 and its verdict on the labels, so that the failure below has a result to
        // preserve.
        Compute();
        Fill({"", "2", "700", "500", "1#5", "0", ""});
        TModalAnswerer boxes;
        Compute();
        // A single box is expected, with the conversion error for an empty text and not the
        // request to fill in the fields.
        QCOMPARE(boxes.Texts(), QStringList {"'' is not a valid floating point value."});
        QCOMPARE(boxes.seen.front().icon, QMessageBox::Critical);
        QCOMPARE(Label("Label1")->text(), QStringLiteral("17 руб."));
        QCOMPARE(Label("Label15")->text(), QStringLiteral("Нормально..."));
    }

    void clearingEmptiesAllSevenFieldsOnly()
    {
        Fill({"10", "2", "700", "500", "1#5", "0", "2#5"});
        Compute();
        bullet.Button("Button2")->click();
        for (int k = 1; k <= 7; ++k)
            QVERIFY(Edit(qPrintable(QStringLiteral("Edit%1").arg(k)))->text().isEmpty());
        // The buttons divide the work: clearing empties the inputs and leaves the last price and
        // verdict readable.
        QCOMPARE(Label("Label1")->text(), QStringLiteral("17 руб."));
        QCOMPARE(Label("Label15")->text(), QStringLiteral("Нормально..."));
    }
};

QTEST_MAIN(TestUnit3)
#include "tst_unit3.moc"
