/*
 * Drives Form3 through one shared driver that finds widgets by object name, then compares labels,
 * font colours, focus and message boxes with expected values. Expected sums and verdicts come from
 * the examples::bullet table. Qt Test calls initTestCase once, and init and cleanup around each
 * test function and each data row, so no test may count on what an earlier one typed.
 */
#include "TestSupport.h"
#include "WindowDefinition.h"

// The bullet-cartridge window: its own tab order (the powder charge last), message, verdicts,
// pointers and clearing.
class TestUnit3 : public QObject {
    Q_OBJECT

private:
    // Constructed together with the test object, so before initTestCase calls StartProgram.
    const TCalculatorDriver<TForm3> bullet {Form3};

    QLineEdit* Edit(const char* name) { return bullet.Edit(name); }
    QLabel* Label(const char* name) { return bullet.Label(name); }
    void Fill(const QStringList& texts) { bullet.Fill(texts); }
    void Compute() { bullet.Compute(); }

    // A row of the calculation's table: a case, typed or filled, after an earlier calculation
    // when the row needs one.
    static void AddCalculation(
        const char* name, const QStringList& before, const examples::TBulletExample& example, bool typed)
    {
        // Values must be streamed in the order and with the types of the addColumn calls in
        // calculationWritesMoneyTextAndVerdict_data; Qt Test asserts on a mismatch.
        QTest::newRow(name) << before << FieldsOf(example) << typed << Localised(example.result)
                            << QString::fromUtf8(example.verdict) << ToQColor(example.colour);
    }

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
        // The fields hold numbers while focus travels, because reaching Button1 with Edit7 empty
        // opens a box, and the last check allows none.
        Fill(bullet.ZeroesWith({}));
        TModalAnswerer boxes;
        const QStringList designed = ReadWindowDefinition(QStringLiteral("Unit3")).tabOrder;
        const QStringList forward = TabCycle(designed, QStringLiteral("Edit1"), false);
        // The cycle ends with its own starting widget, so the powder charge, Edit7, is next to
        // last and follows both buttons. The list's size is therefore also the number of key
        // presses for a full round.
        QCOMPARE(forward.mid(forward.size() - 4), (QStringList {"Button1", "Button2", "Edit7", "Edit1"}));
        QCOMPARE(FocusPathByKeys(Edit("Edit1"), Qt::Key_Tab, Qt::NoModifier, forward.size()), forward);
        const QStringList backward = TabCycle(designed, QStringLiteral("Edit1"), true);
        // Qt reports Shift+Tab as Key_Backtab, so the key and the modifier are sent together.
        QCOMPARE(
            FocusPathByKeys(Edit("Edit1"), Qt::Key_Backtab, Qt::ShiftModifier, backward.size()), backward);
        QCOMPARE(boxes.seen.size(), 0);
    }

    void powderChargeStillEmptyWhenTheComputeButtonIsReached()
    {
        Fill(With(FieldsOf(examples::bullet::worked), 7, ""));
        Edit("Edit6")->setFocus();
        // The answerer must exist before the Tab key is sent, since the box opens as a result of
        // it.
        TModalAnswerer boxes;
        QTest::keyClick(Edit("Edit6"), Qt::Key_Tab);
        // Focus may settle only after events are processed, so this polls instead of comparing
        // once.
        QTRY_COMPARE(QApplication::focusWidget(), bullet.Button("Button1"));
        QCOMPARE(boxes.Texts(), QStringList {"Введите числа во все поля"});
        QCOMPARE(boxes.seen.front().icon, QMessageBox::NoIcon);
    }

    void calculationWritesMoneyTextAndVerdict_data()
    {
        QTest::addColumn<QStringList>("before"); // an earlier calculation, when the row needs one
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("money");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QColor>("colour");
        const QStringList tooDear = FieldsOf(examples::bullet::fiftySix);
        AddCalculation("worked example, typed and clicked", {}, examples::bullet::worked, true);
        AddCalculation("too dear", {}, examples::bullet::fiftySix, false);
        AddCalculation("then cheap", tooDear, examples::bullet::fourteen, false);
        // Rows pair neighbouring examples, fourteen with fifteen and fiftyFive with fiftySix, so a
        // verdict limit shifted by one shows up.
        AddCalculation("exactly fifteen grades cheapest", {}, examples::bullet::fifteen, false);
        AddCalculation("fifty-five is dear", {}, examples::bullet::fiftyFive, false);
        AddCalculation("negative", {}, examples::bullet::negative, false);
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
        if (!before.isEmpty()) {
            bullet.Calculate(before, false);
            // Proves the earlier calculation took effect before it is overwritten. The verdict is
            // fixed here, so a row with a non-empty "before" must use a too-dear example.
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
        const examples::TBulletExample& worked = examples::bullet::worked;
        Fill(FieldsOf(worked));
        Compute();
        // With counts fields from 1, like the Edit names. Two fields are empty, yet a single box
        // is expected, and the labels must still show the earlier calculation.
        Fill(With(With(FieldsOf(worked), 1, ""), 7, ""));
        TModalAnswerer boxes;
        Compute();
        QCOMPARE(boxes.Texts(), QStringList {"'' is not a valid floating point value."});
        QCOMPARE(boxes.seen.front().icon, QMessageBox::Critical);
        QCOMPARE(Label("Label1")->text(), Localised(worked.result));
        QCOMPARE(Label("Label15")->text(), QString::fromUtf8(worked.verdict));
    }

    void clearingEmptiesAllSevenFieldsOnly()
    {
        const examples::TBulletExample& worked = examples::bullet::worked;
        Fill(FieldsOf(worked));
        Compute();
        bullet.Button("Button2")->click();
        // The temporary behind qPrintable lives until the end of the full expression, so the name
        // stays valid during the lookup.
        for (int k = 1; k <= 7; ++k)
            QVERIFY(Edit(qPrintable(QStringLiteral("Edit%1").arg(k)))->text().isEmpty());
        QCOMPARE(Label("Label1")->text(), Localised(worked.result));
        QCOMPARE(Label("Label15")->text(), QString::fromUtf8(worked.verdict));
    }
};

QTEST_MAIN(TestUnit3)
#include "tst_unit3.moc"
