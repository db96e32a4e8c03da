#include "TestSupport.h"

#include <QAccessible>
#include <QScopeGuard>

// What a keyboard and a screen-reader user rely on: names for every field and button, captions
// tied to their fields, a chooser that is a window with its prompt, results announced where the
// focus is, and a full costing without the mouse. (What Orca itself makes of all this is checked
// on the installed program, tests/installed/run-orca-check.sh.)
class TestAccessibility : public QObject {
    Q_OBJECT

private:
    static QString AccessibleName(QWidget* widget)
    {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    }

    // The objects a widget names in one kind of relation, in the order assistive technology
    // reads them.
    static QList<QObject*> Related(QWidget* widget, QAccessible::Relation relation)
    {
        QList<QObject*> related;
        const auto pairs = QAccessible::queryAccessibleInterface(widget)->relations(relation);
        for (const auto& [other, kind] : pairs)
            related << other->object();
        return related;
    }

    struct TAppearance {
        QAccessible::Role role;
        QString name;
    };

    // Every widget that appears while this lives, with its accessible role and name at that
    // moment: what a screen reader is told when it appears (offscreen there is no
    // accessibility bus to listen to).
    class TAppearances : public QObject {
    public:
        TAppearances() { QApplication::instance()->installEventFilter(this); }
        QList<TAppearance> seen;

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show && watched->isWidgetType()) {
                QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(watched);
                seen.append({shown->role(), shown->text(QAccessible::Name)});
            }
            return QObject::eventFilter(watched, event);
        }
    };

    static QStringList NotificationsIn(const QList<TAppearance>& appearances)
    {
        QStringList notifications;
        for (const TAppearance& appearance : appearances) {
            if (appearance.role == QAccessible::Notification)
                notifications << appearance.name;
        }
        return notifications;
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

    // The one notification a calculation of the case makes: its lines that hold text, in order.
    template <std::size_t EditCount>
    static QStringList Announced(const examples::TExample<EditCount>& example)
    {
        QStringList lines {Localised(example.result), QString::fromUtf8(example.verdict)};
        if (!example.warning.empty())
            lines << QString::fromUtf8(example.warning);
        return {lines.join(QLatin1Char(' '))};
    }

private slots:
    void initTestCase() { StartProgram(); }

    // A test that leaves a box or a window open fails here.
    void cleanup() { QCOMPARE(CloseLeftOpen({Form1}), QString()); }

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

    // Every caption line and unit is a label for its field, and the field is labelled by them
    // in reading order. Orca 43 speaks a field by the first of them, so that one carries the
    // field's whole name.
    void captionsAreTiedToTheirFields_data()
    {
        QTest::addColumn<QWidget*>("window");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QStringList>("labels");
        const auto shot = static_cast<QWidget*>(Form2);
        const auto bullet = static_cast<QWidget*>(Form3);
        QTest::newRow("shot can price") << shot << "Edit1" << QStringList {"Label1", "Label14"};
        QTest::newRow("shot powder in can") << shot << "Edit2" << QStringList {"Label2", "Label16"};
        QTest::newRow("shot powder charge") << shot << "Edit3" << QStringList {"Label3", "Label17"};
        QTest::newRow("shot price per kilogram") << shot << "Edit4" << QStringList {"Label4", "Label13"};
        QTest::newRow("shot charge") << shot << "Edit5" << QStringList {"Label5", "Label12"};
        QTest::newRow("shot wads") << shot << "Edit6" << QStringList {"Label6", "Label18"};
        QTest::newRow("shot primer") << shot << "Edit7" << QStringList {"Label7"};
        QTest::newRow("shot case") << shot << "Edit8" << QStringList {"Label8", "Label15"};
        QTest::newRow("bullet") << bullet << "Edit1" << QStringList {"Label2"};
        QTest::newRow("bullet wads") << bullet << "Edit2" << QStringList {"Label3", "Label12"};
        QTest::newRow("bullet can price") << bullet << "Edit3" << QStringList {"Label4"};
        QTest::newRow("bullet powder in can") << bullet << "Edit4" << QStringList {"Label5"};
        QTest::newRow("bullet primer") << bullet << "Edit5" << QStringList {"Label6"};
        QTest::newRow("bullet case") << bullet << "Edit6" << QStringList {"Label7", "Label13"};
        QTest::newRow("bullet powder charge") << bullet << "Edit7" << QStringList {"Label9", "Label14"};
    }

    void captionsAreTiedToTheirFields()
    {
        QFETCH(QWidget*, window);
        QFETCH(QString, edit);
        QFETCH(QStringList, labels);
        QLineEdit* field = EditOf(window, qPrintable(edit));
        QStringList labelledBy;
        for (QObject* label : Related(field, QAccessible::Label))
            labelledBy << label->objectName();
        QCOMPARE(labelledBy, labels);
        for (const QString& name : labels)
            QCOMPARE(
                Related(LabelOf(window, qPrintable(name)), QAccessible::Labelled), QList<QObject*> {field});
        QCOMPARE(AccessibleName(LabelOf(window, qPrintable(labels.front()))), AccessibleName(field));
    }

    // Captions of the results are tied to them too, so that no label of a calculator is loose
    // text but its result, verdict and warning lines.
    void resultCaptionsAreTiedToTheResults()
    {
        QCOMPARE(Related(LabelOf(Form2, "Label9"), QAccessible::Labelled),
            QList<QObject*> {LabelOf(Form2, "Label10")});
        QCOMPARE(Related(LabelOf(Form3, "Label8"), QAccessible::Labelled),
            QList<QObject*> {LabelOf(Form3, "Label1")});
    }

    void theChooserIsAWindowDescribedByItsPrompt()
    {
        QAccessibleInterface* chooser = QAccessible::queryAccessibleInterface(Form1);
        QCOMPARE(chooser->role(), QAccessible::Window);
        QCOMPARE(chooser->text(QAccessible::Name), QStringLiteral("Вельмор v " VELMOR_VERSION));
        QCOMPARE(
            chooser->text(QAccessible::Description), QStringLiteral("Выберите тип собираемого патрона:"));
    }

    // A calculation that succeeds is announced as a notification, with the result, the verdict
    // and any warning, while the focus stays on the compute button; a failed one announces
    // nothing.
    void resultsAreAnnouncedWhereTheFocusIs_data()
    {
        QTest::addColumn<QWidget*>("window");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("announced");
        const auto shot = static_cast<QWidget*>(Form2);
        const auto bullet = static_cast<QWidget*>(Form3);
        QTest::newRow("shot, worked example")
            << shot << FieldsOf(examples::shot::worked) << Announced(examples::shot::worked);
        QTest::newRow("shot, with the warning")
            << shot << FieldsOf(examples::shot::dear) << Announced(examples::shot::dear);
        QTest::newRow("shot, malformed")
            << shot << With(FieldsOf(examples::shot::worked), 7, "1.5.") << QStringList {};
        QTest::newRow("bullet, worked example")
            << bullet << FieldsOf(examples::bullet::worked) << Announced(examples::bullet::worked);
    }

    void resultsAreAnnouncedWhereTheFocusIs()
    {
        QFETCH(QWidget*, window);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, announced);
        FillFields(window, fields);
        ShowAndActivate(window);
        const auto leaveAsFound = qScopeGuard([window] {
            EditOf(window, "Edit1")->setFocus(Qt::OtherFocusReason);
            window->close();
            for (QLineEdit* edit : window->findChildren<QLineEdit*>())
                edit->clear();
        });
        QPushButton* compute = ButtonOf(window, "Button1");
        compute->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), compute);
        TModalAnswerer boxes;
        QStringList notifications;
        {
            const TAppearances appearances;
            QTest::keyClick(compute, Qt::Key_Return);
            notifications = NotificationsIn(appearances.seen);
        }
        QCOMPARE(notifications, announced);
        QCOMPARE(boxes.seen.size(), announced.isEmpty() ? 1 : 0);
        QTRY_COMPARE(QApplication::focusWidget(), compute);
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
        const QStringList worked = FieldsOf(examples::shot::worked);
        const auto costTheShotCartridge = [&] {
            // Keys go where the focus is, which on Windows arrives a little after the activation.
            QTRY_COMPARE(QApplication::focusWidget(), EditOf(Form2, "Edit1"));
            Type(worked[0]);
            Press(Qt::Key_Tab);
            Type(worked[1]);
            Press(Qt::Key_Tab);
            Type(worked[2]);
            Press(Qt::Key_Tab); // onto the compute button, with the fields after it still empty
            QTRY_COMPARE(QApplication::focusWidget(), ButtonOf(Form2, "Button1"));
            const QStringList afterTheButton = worked.mid(3);
            for (const QString& text : afterTheButton) {
                Press(Qt::Key_Tab);
                Type(text);
            }
            for (qsizetype k = 0; k < afterTheButton.size(); ++k)
                Press(Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), ButtonOf(Form2, "Button1"));
            Press(Qt::Key_Return);
            QCOMPARE(LabelOf(Form2, "Label10")->text(), Localised(examples::shot::worked.result));
            Press(Qt::Key_Escape);
        };
        TModalAnswerer answerer([&](QWidget* window) {
            if (auto* box = qobject_cast<QMessageBox*>(window)) {
                messages << box->text();
                QTest::keyClick(box, Qt::Key_Return);
            } else {
                costTheShotCartridge();
            }
            return true;
        });
        Press(Qt::Key_Return);
        QVERIFY(Form2->isHidden());
        QCOMPARE(messages, QStringList {"введите цифры во все поля"});
        QTRY_COMPARE(QApplication::focusWidget(), ButtonOf(Form1, "Button1"));
        QCOMPARE(QAccessible::queryAccessibleInterface(LabelOf(Form2, "Label10"))->text(QAccessible::Name),
            Localised(examples::shot::worked.result));
    }

    void enterInAnEditPressesNothing()
    {
        ShowAndActivate(Form3);
        const QString before = LabelOf(Form3, "Label1")->text();
        TModalAnswerer boxes;
        QTest::keyClick(EditOf(Form3, "Edit3"), Qt::Key_Return);
        QCOMPARE(boxes.seen.size(), 0);
        QCOMPARE(LabelOf(Form3, "Label1")->text(), before);
        Form3->close();
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
