#include "TestSupport.h"

#include <QAccessible>

// What a keyboard and a screen-reader user rely on: names for every field and button, and a
// full costing without the mouse. (That a changed result is announced needs a live
// accessibility bus; the installed program's check reads it over AT-SPI.)
class TestAccessibility : public QObject {
    Q_OBJECT

private:
    static QString AccessibleName(QWidget* widget)
    {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    }

    // Keys go where the focus is, as a user's would.
    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    static void Type(const QString& text)
    {
        QTest::keyClicks(QApplication::focusWidget(), WithSeparator(text));
    }

private slots:
    void initTestCase() { StartProgram(); }

    void editsAreNamedByTheirCaptions_data()
    {
        QTest::addColumn<QWidget*>("window");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("name");
        const auto shot = static_cast<QWidget*>(Form2);
        const auto bullet = static_cast<QWidget*>(Form3);
        QTest::newRow("shot can price") << shot << "Edit1"
                                        << "Стоимость банки пороха,руб.";
        QTest::newRow("shot powder in can") << shot << "Edit2"
                                            << "Пороха в банке, гр.";
        QTest::newRow("shot powder charge") << shot << "Edit3"
                                            << "Пороха в патроне, гр.";
        QTest::newRow("shot price per kilogram") << shot << "Edit4"
                                                 << "Цена дроби/картечи за килограмм, руб.";
        QTest::newRow("shot charge") << shot << "Edit5"
                                     << "Дроби в патроне, гр.";
        QTest::newRow("shot wads") << shot << "Edit6"
                                   << "Цена пыжей/конт., руб.";
        QTest::newRow("shot primer") << shot << "Edit7"
                                     << "Цена капсюля";
        QTest::newRow("shot case") << shot << "Edit8"
                                   << "Цена гильзы, руб.";
        QTest::newRow("bullet") << bullet << "Edit1"
                                << "Цена пули, руб";
        QTest::newRow("bullet wads") << bullet << "Edit2"
                                     << "Цена пыжей и амортизторов";
        QTest::newRow("bullet can price") << bullet << "Edit3"
                                          << "Цена банки пороха";
        QTest::newRow("bullet powder in can") << bullet << "Edit4"
                                              << "Пороха в банке, гр";
        QTest::newRow("bullet primer") << bullet << "Edit5"
                                       << "Цена капсюля, руб";
        QTest::newRow("bullet case") << bullet << "Edit6"
                                     << "Цена гильзы, руб.";
        QTest::newRow("bullet powder charge") << bullet << "Edit7"
                                              << "Вес пороха в патроне, гр.";
    }

    void editsAreNamedByTheirCaptions()
    {
        QFETCH(QWidget*, window);
        QFETCH(QString, edit);
        QFETCH(QString, name);
        QCOMPARE(AccessibleName(EditOf(window, qPrintable(edit))), name);
    }

    void buttonsAreNamedByTheirText()
    {
        for (QWidget* window :
            {static_cast<QWidget*>(Form1), static_cast<QWidget*>(Form2), static_cast<QWidget*>(Form3)}) {
            for (QPushButton* button : window->findChildren<QPushButton*>())
                QCOMPARE(AccessibleName(button), button->text());
        }
    }

    // From the chooser to a result and back, with the keyboard alone: Enter opens the shot
    // calculator, Tab walks the fields (the empty-field message is answered with Enter), Enter
    // on the compute button costs the cartridge, Escape closes the calculator.
    void wholeCostingWithoutTheMouse()
    {
        ShowAndActivate(Form1);
        QCOMPARE(QApplication::focusWidget(), ButtonOf(Form1, "Button1"));
        QStringList messages;
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(Form2->isActiveWindow());
            Type("600");
            Press(Qt::Key_Tab);
            Type("500");
            Press(Qt::Key_Tab);
            Type("2");
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box);
                messages << box->text();
                QTest::keyClick(box, Qt::Key_Return);
            });
            Press(Qt::Key_Tab); // onto the compute button, with five fields still empty
            QTRY_COMPARE(QApplication::focusWidget(), ButtonOf(Form2, "Button1"));
            for (const char* text : {"100", "30", "1", "1#5", "0"}) {
                Press(Qt::Key_Tab);
                Type(text);
            }
            for (int k = 0; k < 5; ++k)
                Press(Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), ButtonOf(Form2, "Button1"));
            Press(Qt::Key_Return);
            QCOMPARE(LabelOf(Form2, "Label10")->text(), WithSeparator("7#9 руб."));
            Press(Qt::Key_Escape);
        });
        Press(Qt::Key_Return);
        QVERIFY(Form2->isHidden());
        QCOMPARE(messages, QStringList {"введите цифры во все поля"});
        QTRY_COMPARE(QApplication::focusWidget(), ButtonOf(Form1, "Button1"));
        QCOMPARE(QAccessible::queryAccessibleInterface(LabelOf(Form2, "Label10"))->text(QAccessible::Name),
            WithSeparator("7#9 руб."));
    }

    void enterInAnEditPressesNothing()
    {
        ShowAndActivate(Form3);
        const QString before = LabelOf(Form3, "Label1")->text();
        TBoxAnswerer boxes;
        QTest::keyClick(EditOf(Form3, "Edit3"), Qt::Key_Return);
        QCOMPARE(boxes.seen.size(), 0);
        QCOMPARE(LabelOf(Form3, "Label1")->text(), before);
        Form3->close();
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
