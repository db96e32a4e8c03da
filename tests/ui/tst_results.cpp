#include "TestSupport.h"

#include <QImage>
#include <QRect>

// Every money text the format writes, on shop prices and at its extremes, and every verdict and
// warning, is shown whole inside its window: on no edge, over no other control, in a legible
// face. Run at 100, 150 and 200 %.
class TestResults : public QObject {
    Q_OBJECT

private:
    const TCalculatorDriver<TForm2> shot {Form2, 8};
    const TCalculatorDriver<TForm3> bullet {Form3, 7};

    // The smallest face a result shrinks to, in pixels: that of the windows' own captions.
    static constexpr int kSmallestLegiblePixels = 12;

    // The pixels of the window's area given that a control marks: a label its glyphs (a caption's
    // box reaches into the line below it by design), an edit or a button wholly; the picture none.
    static QImage Marks(QWidget* control, const QRect& area)
    {
        const qreal ratio = control->devicePixelRatioF();
        QImage marks(area.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        marks.setDevicePixelRatio(ratio);
        marks.fill(Qt::transparent);
        if (qobject_cast<QLabel*>(control))
            control->render(&marks, control->pos() - area.topLeft(), QRegion(), QWidget::RenderFlags());
        else if (qobject_cast<QLineEdit*>(control) || qobject_cast<QPushButton*>(control))
            marks.fill(Qt::black);
        return marks;
    }

    static bool Covers(QWidget* line, QWidget* other)
    {
        const QRect area = line->geometry() & other->geometry();
        if (area.isEmpty())
            return false;
        const QImage mine = Marks(line, area);
        const QImage theirs = Marks(other, area);
        for (int y = 0; y < mine.height(); ++y) {
            for (int x = 0; x < mine.width(); ++x) {
                if (qAlpha(mine.pixel(x, y)) > 0 && qAlpha(theirs.pixel(x, y)) > 0)
                    return true;
            }
        }
        return false;
    }

    // What failed of the line's being shown whole, or nothing.
    static QString HowNotWhole(QLabel* line)
    {
        const QWidget* window = line->window();
        if (!window->rect().contains(line->geometry()))
            return QStringLiteral("lies at %1..%2, off the %3 x %4 window")
                .arg(line->x())
                .arg(line->geometry().right())
                .arg(window->width())
                .arg(window->height());
        if (line->width() < line->sizeHint().width() || line->height() < line->sizeHint().height())
            return QStringLiteral("is %1 px wide for a text of %2")
                .arg(line->width())
                .arg(line->sizeHint().width());
        if (line->font().pixelSize() < kSmallestLegiblePixels)
            return QStringLiteral("is written %1 px high").arg(line->font().pixelSize());
        for (QWidget* other : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other != line && other->isVisible() && Covers(line, other))
                return QStringLiteral("covers %1").arg(other->objectName());
        }
        return {};
    }

    template <class Form>
    void CheckLines(
        const TCalculatorDriver<Form>& calculator, const QStringList& fields, const QStringList& lines)
    {
        TModalAnswerer boxes;
        calculator.Calculate(fields, false);
        QCOMPARE(boxes.Texts(), QStringList());
        for (const QString& line : lines) {
            QLabel* label = calculator.Label(qPrintable(line));
            QVERIFY2(HowNotWhole(label).isEmpty(),
                qPrintable(QStringLiteral("%1 «%2» %3").arg(line, label->text(), HowNotWhole(label))));
        }
    }

    static void AddRows(const QList<std::pair<const char*, QStringList>>& rows, const QStringList& texts)
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("money");
        for (qsizetype row = 0; row < rows.size(); ++row)
            QTest::newRow(rows[row].first) << rows[row].second << WithSeparator(texts[row]);
    }

private slots:
    void initTestCase() { StartProgram(); }

    void init()
    {
        shot.Renew();
        bullet.Renew();
    }

    void cleanup() { QCOMPARE(CloseLeftOpen({Form2, Form3}), QString()); }

    // Fields Edit1..Edit8: can price, grams in the can, charge, shot's price a kilogram, grams of
    // shot, wads, primer, case.
    void shotResultIsWhole_data()
    {
        AddRows(
            {
                {"shelf prices", {"1249", "454", "1#8", "260", "32", "4#5", "3#2", "12"}},
                {"cheap shelf prices", {"800", "1000", "1#5", "150", "24", "2", "2", "0"}},
                {"dear shelf prices", {"3100", "200", "2#4", "400", "36", "7#5", "6", "20"}},
                {"worked example", {"600", "500", "2", "100", "30", "1", "1#5", "0"}},
                {"longest fixed, negative", {"0", "1", "0", "0", "0", "0", "0", "-0#000123456789012345"}},
                {"longest scientific, negative",
                    {"0", "1", "0", "0", "0", "0", "0", "-1#23456789012345E-300"}},
                {"smallest, negative", {"0", "1", "0", "0", "0", "0", "0", "-4#94065645841247E-324"}},
                {"largest, negative", {"0", "1", "0", "0", "0", "0", "0", "-1#23456789012345E300"}},
                {"largest fixed with a fraction", {"0", "1", "0", "0", "0", "0", "0", "-99999999999999#9"}},
            },
            {"32#9719823788546 руб.", "8#8 руб.", "85#1 руб.", "7#9 руб.", "-0#000123456789012345 руб.",
                "-1#23456789012345E-300 руб.", "-4#94065645841247E-324 руб.", "-1#23456789012345E300 руб.",
                "-99999999999999#9 руб."});
    }

    void shotResultIsWhole()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, money);
        CheckLines(shot, fields, {"Label9", "Label10", "Label11", "Label19"});
        QCOMPARE(shot.Label("Label10")->text(), money);
    }

    // Fields Edit1..Edit7: bullet, wads, can price, grams in the can, primer, case, charge.
    void bulletResultIsWhole_data()
    {
        AddRows(
            {
                {"shelf prices", {"38", "4#5", "1249", "454", "3#2", "12", "3#2"}},
                {"dear shelf prices", {"95#5", "7#5", "3100", "200", "6", "20", "2#4"}},
                {"worked example", {"10", "2", "700", "500", "1#5", "0", "2#5"}},
                {"longest fixed, negative", {"-0#000123456789012345", "0", "0", "1", "0", "0", "0"}},
                {"longest scientific, negative", {"-1#23456789012345E-300", "0", "0", "1", "0", "0", "0"}},
                {"smallest, negative", {"-4#94065645841247E-324", "0", "0", "1", "0", "0", "0"}},
                {"largest, negative", {"-1#23456789012345E300", "0", "0", "1", "0", "0", "0"}},
            },
            {"66#5035242290749 руб.", "166#2 руб.", "17 руб.", "-0#000123456789012345 руб.",
                "-1#23456789012345E-300 руб.", "-4#94065645841247E-324 руб.", "-1#23456789012345E300 руб."});
    }

    void bulletResultIsWhole()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, money);
        CheckLines(bullet, fields, {"Label8", "Label1", "Label15"});
        QCOMPARE(bullet.Label("Label1")->text(), money);
    }

    // Every verdict and the warning: totals from the cheapest band to the dearest.
    void verdictLinesAreWhole()
    {
        for (const char* total :
            {"-1", "5", "8", "9", "12", "15", "17", "18", "20", "22", "25", "26", "30", "100"}) {
            CheckLines(shot, {"0", "1", "0", "0", "0", "0", "0", total}, {"Label11", "Label19"});
            CheckLines(bullet, {total, "0", "0", "1", "0", "0", "0"}, {"Label15"});
        }
    }

    // A long result, then a short one: the short one is shown as designed again.
    void shortResultAfterALongOneLooksAsDesigned()
    {
        const QLabel* result = shot.Label("Label10");
        const QFont designedFont = result->font();
        const QRect designedPlace = result->geometry();
        TModalAnswerer boxes;
        shot.Calculate({"0", "1", "0", "0", "0", "0", "0", "-1#23456789012345E-300"}, false);
        QVERIFY(result->font().pixelSize() < designedFont.pixelSize());
        shot.Calculate({"600", "500", "2", "100", "30", "1", "1#5", "0"}, false);
        QCOMPARE(result->font(), designedFont);
        QCOMPARE(result->pos(), designedPlace.topLeft());
        QCOMPARE(result->height(), designedPlace.height());
    }
};

QTEST_MAIN(TestResults)
#include "tst_results.moc"
