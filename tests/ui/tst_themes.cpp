#include "TestSupport.h"

// The windows under a dark desktop theme. Their labels and edits lie on fixed light pictures, so
// they keep dark text and pale edits; buttons, which paint their own face, and the message
// boxes, which have no picture, follow the desktop.
namespace {

// What Qt's GTK theme gives under Adwaita:dark, the roles that matter here.
QPalette DarkDesktopPalette()
{
    QPalette dark = QApplication::palette();
    dark.setColor(QPalette::WindowText, QColor(240, 240, 240));
    dark.setColor(QPalette::Text, QColor(240, 240, 240));
    dark.setColor(QPalette::ButtonText, QColor(240, 240, 240));
    dark.setColor(QPalette::Window, QColor(50, 50, 50));
    dark.setColor(QPalette::Button, QColor(50, 50, 50));
    dark.setColor(QPalette::Base, QColor(36, 36, 36));
    return dark;
}

const QColor kDesktopText(240, 240, 240);
const QColor kDesktopFace(50, 50, 50);

} // namespace

class TestThemes : public QObject {
    Q_OBJECT

private:
    const QPalette dark_ = DarkDesktopPalette();
    TCalculatorDriver<TForm2> shot_ {Form2};
    TCalculatorDriver<TForm3> bullet_ {Form3};

private slots:
    void initTestCase()
    {
        QApplication::setPalette(dark_);
        StartProgram();
    }

    void init()
    {
        QApplication::setPalette(dark_);
        shot_.Renew();
        bullet_.Renew();
    }

    // A test that leaves a box or a window open fails here.
    void cleanup() { QCOMPARE(CloseLeftOpen({Form1, Form2, Form3}), QString()); }

    void controlColours_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QPalette::ColorRole>("role");
        QTest::addColumn<QColor>("expected");
        const auto row = [](const char* name, const char* window, const char* control,
                             QPalette::ColorRole role, const QColor& expected) {
            QTest::newRow(name) << QString::fromLatin1(window) << QString::fromLatin1(control) << role
                                << expected;
        };
        row("chooser prompt", "Form1", "Label2", QPalette::WindowText, kClWindowText);
        row("chooser contact stays silver", "Form1", "Label4", QPalette::WindowText, QColor(192, 192, 192));
        row("shot caption", "Form2", "Label4", QPalette::WindowText, kClWindowText);
        row("shot result", "Form2", "Label10", QPalette::WindowText, kClWindowText);
        row("shot verdict before a calculation", "Form2", "Label11", QPalette::WindowText, kClWindowText);
        row("shot digits", "Form2", "Edit4", QPalette::Text, kClWindowText);
        row("shot edit", "Form2", "Edit4", QPalette::Base, kClInfoBk);
        row("bullet caption", "Form3", "Label2", QPalette::WindowText, kClWindowText);
        row("bullet verdict before a calculation", "Form3", "Label15", QPalette::WindowText, kClWindowText);
        row("bullet small edit digits", "Form3", "Edit1", QPalette::Text, kClWindowText);
        row("bullet large edit", "Form3", "Edit7", QPalette::Base, kClInfoBk);
        row("chooser button face", "Form1", "Button1", QPalette::Button, kDesktopFace);
        row("chooser button text", "Form1", "Button1", QPalette::ButtonText, kDesktopText);
        row("shot button text", "Form2", "Button1", QPalette::ButtonText, kDesktopText);
    }

    void controlColours()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QPalette::ColorRole, role);
        QFETCH(QColor, expected);
        // The calculators are created afresh for every row.
        const QMap<QString, QWidget*> windows {{"Form1", Form1}, {"Form2", Form2}, {"Form3", Form3}};
        const QWidget* widget = Find<QWidget>(windows.value(window), qPrintable(control));
        QCOMPARE(widget->palette().color(QPalette::Active, role), expected);
        QCOMPARE(widget->palette().color(QPalette::Inactive, role), expected);
    }

    void verdictColoursStay()
    {
        const examples::TShotExample& dear = examples::shot::dearCase;
        shot_.Fill(FieldsOf(dear));
        shot_.Compute();
        QCOMPARE(shot_.Label("Label11")->text(), QString::fromUtf8(dear.verdict));
        QCOMPARE(FontColour(shot_.Label("Label11")), ToQColor(dear.colour));
        QCOMPARE(FontColour(shot_.Label("Label19")), QColor(255, 0, 0));
    }

    // The box opens over a calculator, whose own colours it must not take.
    void messageBoxesFollowTheDesktop()
    {
        QPalette seen;
        TModalAnswerer answerer([&seen](QWidget* box) {
            seen = box->palette();
            box->close();
            return true;
        });
        ShowInformation(QStringLiteral("введите цифры во все поля"));
        QCOMPARE(seen.color(QPalette::WindowText), kDesktopText);
        QCOMPARE(seen.color(QPalette::Window), kDesktopFace);
    }

    // A desktop switching themes while the program runs changes the application's palette.
    void themeSwitchWhileRunning()
    {
        QPalette light = dark_;
        light.setColor(QPalette::WindowText, Qt::black);
        light.setColor(QPalette::ButtonText, Qt::black);
        light.setColor(QPalette::Button, QColor(239, 239, 239));
        QApplication::setPalette(light);
        QApplication::setPalette(dark_);
        QCOMPARE(FontColour(LabelOf(Form1, "Label3")), kClWindowText);
        QCOMPARE(EditOf(Form3, "Edit2")->palette().color(QPalette::Base), kClInfoBk);
        QCOMPARE(ButtonOf(Form1, "Button2")->palette().color(QPalette::ButtonText), kDesktopText);
    }
};

QTEST_MAIN(TestThemes)
#include "tst_themes.moc"
