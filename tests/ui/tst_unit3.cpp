#include "TestSupport.h"

// The bullet-cartridge window: its own tab order (the powder charge last), message, verdicts,
// pointers and clearing.
class TestUnit3 : public QObject {
    Q_OBJECT

private:
    QLineEdit* Edit(const char* name) { return EditOf(Form3, name); }
    QLabel* Label(const char* name) { return LabelOf(Form3, name); }

    // Field texts for Edit1..Edit7; a missing one is empty.
    void Fill(QStringList texts)
    {
        texts.resize(7);
        FillFields(Form3, texts);
    }

    void Compute() { ButtonOf(Form3, "Button1")->click(); }

private slots:
    void initTestCase()
    {
        StartProgram();
        ShowAndActivate(Form3);
    }

    void firstOpening()
    {
        QCOMPARE(QApplication::focusWidget(), Edit("Edit1"));
        QCOMPARE(Label("Label1")->text(), QStringLiteral("много"));
        QCOMPARE(Label("Label15")->text(), QStringLiteral("Ща посчитаем...."));
        QCOMPARE(FontColour(Label("Label15")), QApplication::palette().color(QPalette::WindowText));
        QCOMPARE(ButtonOf(Form3, "Button1")->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(ButtonOf(Form3, "Button2")->cursor().shape(), Qt::ForbiddenCursor);
    }

    void tabOrderLeavesThePowderChargeLast()
    {
        Fill({"1", "1", "1", "1", "1", "1", "1"});
        TBoxAnswerer boxes;
        const QStringList forward {
            "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Button1", "Button2", "Edit7", "Edit1"};
        QCOMPARE(FocusPathByKeys(Edit("Edit1"), Qt::Key_Tab, Qt::NoModifier, 9), forward);
        const QStringList backward {
            "Edit7", "Button2", "Button1", "Edit6", "Edit5", "Edit4", "Edit3", "Edit2", "Edit1"};
        QCOMPARE(FocusPathByKeys(Edit("Edit1"), Qt::Key_Backtab, Qt::ShiftModifier, 9), backward);
        QCOMPARE(boxes.seen.size(), 0);
    }

    void powderChargeStillEmptyWhenTheComputeButtonIsReached()
    {
        Fill({"10", "2", "700", "500", "1#5", "0", ""});
        Edit("Edit6")->setFocus();
        TBoxAnswerer boxes;
        QTest::keyClick(Edit("Edit6"), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), ButtonOf(Form3, "Button1"));
        QCOMPARE(boxes.Texts(), QStringList {"Введите числа во все поля"});
        QCOMPARE(boxes.seen.front().icon, QMessageBox::NoIcon);
    }

    void calculationWritesMoneyTextAndVerdict_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("money");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QColor>("colour");
        // Edit1 bullet, Edit2 wad, Edit3 can price, Edit4 in can, Edit5 primer, Edit6 case,
        // Edit7 powder charge.
        QTest::newRow("worked example")
            << QStringList {"10", "2", "700", "500", "1#5", "0", "2#5"} << "17 руб."
            << "Нормально..." << QColor(0, 0, 0);
        QTest::newRow("too dear") << QStringList {"56", "0", "0", "1", "0", "0", "0"} << "56 руб."
                                  << "Слишком дорого!" << QColor(255, 0, 0);
        QTest::newRow("then cheap") << QStringList {"14", "0", "0", "1", "0", "0", "0"} << "14 руб."
                                    << "Отличная цена!" << QColor(0, 128, 0);
        QTest::newRow("exactly fifteen grades cheapest")
            << QStringList {"15", "0", "0", "1", "0", "0", "0"} << "15 руб."
            << "Отличная цена!" << QColor(0, 128, 0);
        QTest::newRow("fifty-five is dear") << QStringList {"55", "0", "0", "1", "0", "0", "0"} << "55 руб."
                                            << "Дороговато..." << QColor(255, 0, 0);
        QTest::newRow("negative") << QStringList {"-4", "0", "0", "1", "0", "0", "0"} << "-4 руб."
                                  << "Отличная цена!" << QColor(0, 128, 0);
    }

    void calculationWritesMoneyTextAndVerdict()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, money);
        QFETCH(QString, verdict);
        QFETCH(QColor, colour);
        Fill(fields);
        TBoxAnswerer boxes;
        Compute();
        QCOMPARE(boxes.seen.size(), 0);
        QCOMPARE(Label("Label1")->text(), WithSeparator(money));
        QCOMPARE(Label("Label15")->text(), verdict);
        QCOMPARE(FontColour(Label("Label15")), colour);
    }

    void failureNamesThePowderChargeFirst()
    {
        Fill({"", "2", "700", "500", "1#5", "0", ""});
        TBoxAnswerer boxes;
        Compute();
        QCOMPARE(boxes.Texts(), QStringList {"'' is not a valid floating point value."});
        QCOMPARE(boxes.seen.front().icon, QMessageBox::Critical);
        QCOMPARE(Label("Label1")->text(), WithSeparator("-4 руб."));
        QCOMPARE(Label("Label15")->text(), QStringLiteral("Отличная цена!"));
    }

    void clearingEmptiesAllSevenFieldsOnly()
    {
        Fill({"10", "2", "700", "500", "1#5", "0", "2#5"});
        Compute();
        ButtonOf(Form3, "Button2")->click();
        for (int k = 1; k <= 7; ++k)
            QVERIFY(Edit(qPrintable(QStringLiteral("Edit%1").arg(k)))->text().isEmpty());
        QCOMPARE(Label("Label1")->text(), QStringLiteral("17 руб."));
        QCOMPARE(Label("Label15")->text(), QStringLiteral("Нормально..."));
    }
};

QTEST_MAIN(TestUnit3)
#include "tst_unit3.moc"
