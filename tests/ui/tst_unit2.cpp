/*
 * Works the shot window through its real fields, buttons and keys, then reads back its labels,
 * focus and message boxes. All tests share the global Form2, reached through one driver, and each
 * starts from a renewed window. Inputs and expected texts come mostly from the shared examples, so
 * a case's fields, money, verdict and warning stay together. A TModalAnswerer is created before
 * the action that may open a box, as a modal box holds up the test until something closes it.
 */
#include "TestSupport.h"
#include "WindowDefinition.h"

// The shot-cartridge window: fields, focus-arrival check, calculation, verdict and warning,
// failures, clearing, and what survives closing it.
class TestUnit2 : public QObject {
    Q_OBJECT

private:
    const TCalculatorDriver<TForm2> shot {Form2};

    QLineEdit* Edit(const char* name) { return shot.Edit(name); }
    QLabel* Label(const char* name) { return shot.Label(name); }
    void Fill(const QStringList& texts) { shot.Fill(texts); }
    void Compute() { shot.Compute(); }

    // A row of the calculation's table: a case, typed or filled, after an earlier calculation
    // when the row needs one.
    static void AddCalculation(
        const char* name, const QStringList& before, const examples::TShotExample& example, bool typed)
    {
        // QtTest matches these values to the columns by position and exact type. They must follow
        // the addColumn order of calculationWritesMoneyTextAndVerdict_data, and the example's
        // texts and colour must become QString and QColor first.
        QTest::newRow(name) << before << FieldsOf(example) << typed << Localised(example.result)
                            << QString::fromUtf8(example.verdict) << ToQColor(example.colour)
                            << QString::fromUtf8(example.warning);
    }

private slots:
    void initTestCase() { StartProgram(); }

    // QtTest calls this before each data row as well as before each plain test. No row sees
    // another's calculation, so a row that needs an earlier one has to carry it in its own data.
    void init() { shot.Renew(); }

    // A test that leaves a box or a window open fails here.
    void cleanup() { QCOMPARE(CloseLeftOpen({Form2}), QString()); }

    void firstOpeningHasTheFocusOnTheFirstPowderField()
    {
        QCOMPARE(QApplication::focusWidget(), Edit("Edit1"));
        QCOMPARE(Label("Label10")->text(), QStringLiteral("много"));
        QCOMPARE(Label("Label11")->text(), QStringLiteral("Самокрутим..."));
        QVERIFY(Label("Label19")->text().isEmpty());
    }

    void tabOrderVisitsTheComputeButtonAfterThePowder()
    {
        // With no field empty, the focus can pass over the compute button without raising the
        // empty-field message, which would break into the walk.
        Fill(shot.ZeroesWith({}));
        TModalAnswerer boxes;
        // The expected order is read from the window's definition. A path leaves out its starting
        // control, so a full circle from Edit1 ends on Edit1 again.
        const QStringList designed = ReadWindowDefinition(QStringLiteral("Unit2")).tabOrder;
        const QStringList forward = TabCycle(designed, QStringLiteral("Edit1"), false);
        // Checks the definition itself: the walks below would agree with whatever order it held.
        QCOMPARE(forward.indexOf("Button1"), forward.indexOf("Edit3") + 1);
        QCOMPARE(FocusPathByKeys(Edit("Edit1"), Qt::Key_Tab, Qt::NoModifier, forward.size()), forward);
        const QStringList backward = TabCycle(designed, QStringLiteral("Edit1"), true);
        QCOMPARE(
            FocusPathByKeys(Edit("Edit1"), Qt::Key_Backtab, Qt::ShiftModifier, backward.size()), backward);
        QCOMPARE(boxes.seen.size(), 0);
    }

    void emptyFieldMessageWhenTheFocusArrivesOnComputeButton_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("messages");
        const QStringList worked = FieldsOf(examples::shot::worked);
        // Three texts of eight are given, so five fields are empty, yet one box is expected, not
        // one for each field.
        QTest::newRow("tab from powder, five fields empty")
            << worked.mid(0, 3) << "Edit3" << int(Qt::Key_Tab) << 1;
        // Fields are numbered from 1 here, so 8 means Edit8, the last one.
        QTest::newRow("shift-tab from shot price, one empty")
            << With(worked, 8, "") << "Edit4" << int(Qt::Key_Backtab) << 1;
        QTest::newRow("a field of spaces is not empty")
            << With(worked, 8, " ") << "Edit3" << int(Qt::Key_Tab) << 0;
    }

    void emptyFieldMessageWhenTheFocusArrivesOnComputeButton()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(int, messages);
        Fill(fields);
        Edit(qPrintable(from))->setFocus();
        TModalAnswerer boxes;
        QTest::keyClick(Edit(qPrintable(from)), Qt::Key(key),
            key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        // Polled, because the window may get the focus back from a closed box only after further
        // events.
        QTRY_COMPARE(QApplication::focusWidget(), shot.Button("Button1"));
        QCOMPARE(boxes.seen.size(), messages);
        if (messages > 0) {
            const TSeenBox& box = boxes.seen.front();
            QCOMPARE(box.text, QStringLiteral("введите цифры во все поля"));
            QCOMPARE(box.title, ApplicationTitle());
            QCOMPARE(box.icon, QMessageBox::NoIcon);
            QCOMPARE(box.buttons, QStringList {"OK"});
            QVERIFY(box.centredOnScreen);
        }
        // Coming back to the window after the box is not a new arrival on the button.
        QTest::qWait(50);
        QCOMPARE(boxes.seen.size(), messages);
    }

    void calculationWritesMoneyTextAndVerdict_data()
    {
        QTest::addColumn<QStringList>("before"); // an earlier calculation, when the row needs one
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("money");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("warning");
        const QStringList tooDear = FieldsOf(examples::shot::dearCase);
        AddCalculation("worked example, typed and clicked", {}, examples::shot::worked, true);
        AddCalculation("too dear warns", {}, examples::shot::dearCase, false);
        // A fresh window's warning is empty already, so this row starts from the too dear case to
        // show that a standing warning goes away.
        AddCalculation("good price clears the warning", tooDear, examples::shot::ten, false);
        AddCalculation("dear", {}, examples::shot::twentyFive, false);
        AddCalculation("exactly eight grades cheapest", tooDear, examples::shot::eight, false);
    }

    void calculationWritesMoneyTextAndVerdict()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, fields);
        QFETCH(bool, typed);
        QFETCH(QString, money);
        QFETCH(QString, verdict);
        QFETCH(QColor, colour);
        QFETCH(QString, warning);
        TModalAnswerer boxes;
        if (!before.isEmpty()) {
            shot.Calculate(before, false);
            // Makes sure the warning really stands before the calculation that is to replace it.
            QCOMPARE(Label("Label19")->text(), QStringLiteral("Легче в магазине купить!"));
        }
        shot.Calculate(fields, typed);
        QCOMPARE(boxes.seen.size(), 0);
        QCOMPARE(Label("Label10")->text(), WithSeparator(money));
        QCOMPARE(Label("Label11")->text(), verdict);
        QCOMPARE(FontColour(Label("Label11")), colour);
        QCOMPARE(Label("Label19")->text(), warning);
        if (!warning.isEmpty())
            QCOMPARE(FontColour(Label("Label19")), QColor(255, 0, 0));
        // A label shows all of its text.
        QVERIFY(Label("Label11")->width() >= Label("Label11")->sizeHint().width());
    }

    void failingCalculationReportsAndKeepsTheResult_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("message");
        // Both Edit1 and Edit4 are invalid, and the one report names 'x4'. This pins the reading
        // order: Edit4 is converted before Edit1, and the first failure ends the calculation.
        QTest::newRow("shot price read before can price") << QStringList {
            "x1", "500", "2", "x4", "30", "1", "1", "20"} << "'x4' is not a valid floating point value.";
        // The text holds both a point and a comma, so it is no number whichever of them is the
        // decimal separator.
        QTest::newRow("other separator") << QStringList {"600", "500", "2", "100", "30", "1", "1.5,", "20"}
                                         << "'1.5,' is not a valid floating point value.";
        QTest::newRow("empty can") << QStringList {"600", "0", "2", "100", "30", "1", "1", "20"}
                                   << "Floating point division by zero.";
        // With Edit2 at 0, the row above divides a non-zero amount by zero. Here Edit3 is 0 too,
        // and 0 over 0 is reported as an invalid operation instead.
        QTest::newRow("nothing over nothing") << QStringList {"600", "0", "0", "100", "30", "1", "1", "20"}
                                              << "Invalid floating point operation.";
        QTest::newRow("too large to store")
            << FieldsOf(examples::shot::overflow) << QString::fromUtf8(examples::shot::overflow.report);
    }

    void failingCalculationReportsAndKeepsTheResult()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, message);
        const examples::TShotExample& dear = examples::shot::dearCase;
        // A successful calculation comes first, so that there is a result, a verdict and a warning
        // for the failure to keep or drop.
        Fill(FieldsOf(dear));
        Compute();
        QCOMPARE(Label("Label19")->text(), QString::fromUtf8(dear.warning));

        Fill(fields);
        TModalAnswerer boxes;
        Compute();
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen.front().text, message);
        QCOMPARE(boxes.seen.front().title, ApplicationTitle());
        QCOMPARE(boxes.seen.front().icon, QMessageBox::Critical);
        QCOMPARE(boxes.seen.front().buttons, QStringList {"OK"});
        QCOMPARE(Label("Label10")->text(), Localised(dear.result));
        QCOMPARE(Label("Label11")->text(), QString::fromUtf8(dear.verdict));
        // The warning does not outlast the failure, unlike the money and the verdict.
        QVERIFY(Label("Label19")->text().isEmpty());
        QVERIFY(Form2->isVisible());
    }

    // Starts from the too dear case because it sets a warning, without which the check on Label19
    // would prove nothing.
    void clearingEmptiesFieldsAndWarningOnly()
    {
        const examples::TShotExample& dear = examples::shot::dearCase;
        Fill(FieldsOf(dear));
        Compute();
        shot.Button("Button2")->click();
        for (int k = 1; k <= 8; ++k)
            QVERIFY(Edit(qPrintable(QStringLiteral("Edit%1").arg(k)))->text().isEmpty());
        QVERIFY(Label("Label19")->text().isEmpty());
        QCOMPARE(Label("Label10")->text(), Localised(dear.result));
        QCOMPARE(Label("Label11")->text(), QString::fromUtf8(dear.verdict));
        QCOMPARE(FontColour(Label("Label11")), ToQColor(dear.colour));
    }

    void secondClickWithAnEmptyFieldFailsWithTheEmptyText()
    {
        Fill(With(FieldsOf(examples::shot::worked), 8, ""));
        TModalAnswerer boxes;
        Compute();
        // The whole list is compared, so an empty-field message shown beside the conversion error
        // would fail the test as well.
        QCOMPARE(boxes.Texts(), QStringList {"'' is not a valid floating point value."});
    }

    // Edit8 stays empty throughout, so a reopening counted as an arrival would raise a second box.
    void reopeningOnTheComputeButtonIsNoArrival()
    {
        Fill(With(FieldsOf(examples::shot::worked), 8, ""));
        Edit("Edit4")->setFocus();
        TModalAnswerer boxes;
        QTest::keyClick(Edit("Edit4"), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(boxes.seen.size(), 1);
        Form2->close();
        ShowAndActivate(Form2);
        QCOMPARE(QApplication::focusWidget(), shot.Button("Button1"));
        QCOMPARE(boxes.seen.size(), 1);
    }

    void everythingSurvivesCloseAndReopen()
    {
        const examples::TShotExample& worked = examples::shot::worked;
        Fill(FieldsOf(worked));
        Compute();
        // Edit6 is neither the field focused at a first opening nor the compute button, so finding
        // the focus there later shows it was kept.
        Edit("Edit6")->setFocus();
        // A QPointer turns null if the window is destroyed, where Form2 could be left dangling. It
        // is therefore tested before Form2 is used.
        QPointer<TForm2> window = Form2;
        Form2->close();
        QVERIFY(window && Form2->isHidden());
        ShowAndActivate(Form2);
        // The example's fields count from 0 and the edits from 1, so fields[6] belongs to Edit7.
        QCOMPARE(Edit("Edit7")->text(), Localised(worked.fields[6]));
        QCOMPARE(Label("Label10")->text(), Localised(worked.result));
        QCOMPARE(Label("Label11")->text(), QString::fromUtf8(worked.verdict));
        QCOMPARE(FontColour(Label("Label11")), ToQColor(worked.colour));
        QCOMPARE(QApplication::focusWidget(), Edit("Edit6"));
    }
};

// The class is declared in a .cpp file, so the moc output has to be included after it for its
// signals and slots code to be built.
QTEST_MAIN(TestUnit2)
#include "tst_unit2.moc"
