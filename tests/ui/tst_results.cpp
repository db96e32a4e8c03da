#include "TestSupport.h"

#include <QImage>
#include <QRect>

// Every money text the format writes, on shop prices and at its extremes, and every verdict and
// warning, is shown whole inside its window: on no edge, over no other control, in a legible
// face. Run at 100, 150 and 200 %.
class TestResults : public QObject {
    Q_OBJECT

private:
    const TCalculatorDriver<TForm2> shot {Form2};
    const TCalculatorDriver<TForm3> bullet {Form3};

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

    template <class Example> static void AddRows(const QList<std::pair<const char*, Example>>& rows)
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("money");
        for (const auto& [name, example] : rows)
            QTest::newRow(name) << FieldsOf(example) << Localised(example.result);
    }

private slots:
    void initTestCase() { StartProgram(); }

    void init()
    {
        shot.Renew();
        bullet.Renew();
    }

    void cleanup() { QCOMPARE(CloseLeftOpen({Form2, Form3}), QString()); }

    void shotResultIsWhole_data()
    {
        AddRows<examples::TShotExample>({
            {"shelf prices", examples::shot::shelf},
            {"cheap shelf prices", examples::shot::cheapShelf},
            {"dear shelf prices", examples::shot::dearShelf},
            {"worked example", examples::shot::worked},
            {"longest fixed, negative", examples::shot::longestFixed},
            {"longest scientific, negative", examples::shot::longest},
            {"smallest, negative", examples::shot::smallest},
            {"largest, negative", examples::shot::largest},
            {"largest fixed with a fraction", examples::shot::largestFixed},
        });
    }

    void shotResultIsWhole()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, money);
        CheckLines(shot, fields, {"Label9", "Label10", "Label11", "Label19"});
        QCOMPARE(shot.Label("Label10")->text(), money);
    }

    void bulletResultIsWhole_data()
    {
        AddRows<examples::TBulletExample>({
            {"shelf prices", examples::bullet::shelf},
            {"dear shelf prices", examples::bullet::dearShelf},
            {"worked example", examples::bullet::worked},
            {"longest fixed, negative", examples::bullet::longestFixed},
            {"longest scientific, negative", examples::bullet::longest},
            {"smallest, negative", examples::bullet::smallest},
            {"largest, negative", examples::bullet::largest},
        });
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
            // The can's grams 1, against a division by zero; the total in the case's price, or the
            // bullet's.
            CheckLines(shot, shot.ZeroesWith({{2, "1"}, {8, total}}), {"Label11", "Label19"});
            CheckLines(bullet, bullet.ZeroesWith({{1, total}, {4, "1"}}), {"Label15"});
        }
    }

    // A long result, then a short one: the short one is shown as designed again.
    void shortResultAfterALongOneLooksAsDesigned()
    {
        const QLabel* result = shot.Label("Label10");
        const QFont designedFont = result->font();
        const QRect designedPlace = result->geometry();
        TModalAnswerer boxes;
        shot.Calculate(FieldsOf(examples::shot::longest), false);
        QVERIFY(result->font().pixelSize() < designedFont.pixelSize());
        shot.Calculate(FieldsOf(examples::shot::worked), false);
        QCOMPARE(result->font(), designedFont);
        QCOMPARE(result->pos(), designedPlace.topLeft());
        QCOMPARE(result->height(), designedPlace.height());
    }
};

QTEST_MAIN(TestResults)
#include "tst_results.moc"
