#include "TestSupport.h"

#include <QElapsedTimer>
#include <QFile>

#include <atomic>
#include <cstddef>

#ifdef Q_OS_WIN
#include <qt_windows.h>

#include <malloc.h>
#include <psapi.h>
#endif

// A thousand calculations through both calculators' controls, good ones and failing ones in
// turn, must leave resident memory flat: a box, a window or a string kept per calculation
// would show as steady growth.

#if defined(__SANITIZE_ADDRESS__)
#define VELMOR_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMOR_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef VELMOR_ADDRESS_SANITIZER
// AddressSanitizer's run-time interface (sanitizer/allocator_interface.h, which GCC does not
// install): the bytes malloc has handed out and nobody has freed yet.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#define VELMOR_HEAP_IN_USE "AddressSanitizer's count, quarantine excluded"
static std::size_t HeapBytesInUse() { return __sanitizer_get_current_allocated_bytes(); }
#elif defined(Q_OS_WIN)
// Under Wine the working set grows by some 28 kB for every native window shown and destroyed,
// a bare QMessageBox included, so it cannot tell a leak of ours. The C heap can: the link
// (tests/ui/CMakeLists.txt) sends every malloc, calloc, realloc and free of the program, Qt
// and the C++ run-time here, which keep count of the bytes in use.
static std::atomic<long long> heapBytesInUse {0};
extern "C" {
void* __real_malloc(std::size_t size);
void* __real_calloc(std::size_t count, std::size_t size);
void* __real_realloc(void* block, std::size_t size);
void __real_free(void* block);

static void* Counted(void* block)
{
    if (block)
        heapBytesInUse += static_cast<long long>(_msize(block));
    return block;
}
void* __wrap_malloc(std::size_t size) { return Counted(__real_malloc(size)); }
void* __wrap_calloc(std::size_t count, std::size_t size) { return Counted(__real_calloc(count, size)); }
void* __wrap_realloc(void* block, std::size_t size)
{
    const long long before = block ? static_cast<long long>(_msize(block)) : 0;
    void* const moved = __real_realloc(block, size);
    if (moved || size == 0)
        heapBytesInUse -= before;
    return Counted(moved);
}
void __wrap_free(void* block)
{
    if (block)
        heapBytesInUse -= static_cast<long long>(_msize(block));
    __real_free(block);
}
}
#define VELMOR_HEAP_IN_USE "the C heap's count"
static std::size_t HeapBytesInUse() { return static_cast<std::size_t>(heapBytesInUse.load()); }
#endif

namespace {

// A real leak of a message box (tens of kilobytes with its layout and icon) or of a window's
// strings per calculation would exceed this many times over; allocator noise stays far below.
constexpr qint64 kMostGrowthKilobytes = 2048;

constexpr int kWarmUpCalculations = 100;
constexpr int kMeasuredCalculations = 900;
// Calculations in one window before switching to the other, so the windows are shown and
// hidden again and again too.
constexpr int kCalculationsPerShowing = 50;

#ifdef Q_OS_WIN
// The working set of this process, Windows' name for its resident memory, in kB, or -1.
qint64 ResidentKilobytes()
{
    PROCESS_MEMORY_COUNTERS counters {};
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters)))
        return -1;
    return qint64(counters.WorkingSetSize / 1024);
}
#else
// VmRSS of this process, in kB, or -1 when /proc cannot tell.
qint64 ResidentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    // /proc files report a size of 0, so read line by line rather than readAll() by size.
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}
#endif

// The figure a leak moves, in kB. That is resident memory, except under AddressSanitizer, where
// freed blocks wait in a quarantine (256 MB by default) to catch late uses, and under Wine (see
// above): there resident memory climbs with no leak at all, so the bytes in use stand in.
struct TMemory {
    qint64 residentKb = ResidentKilobytes();
#ifdef VELMOR_HEAP_IN_USE
    qint64 allocatedKb = qint64(HeapBytesInUse() / 1024);
    qint64 Watched() const { return allocatedKb; }
    static constexpr const char* kWatched = "heap in use";
#else
    qint64 Watched() const { return residentKb; }
    static constexpr const char* kWatched = "VmRSS";
#endif
};

// Only counts of the boxes answered are kept, so that answering adds nothing to the memory being
// measured.
struct TBoxCounts {
    int answered = 0;
    int errors = 0;
    QString lastText;

    bool Answer(QWidget* window)
    {
        auto* box = qobject_cast<QMessageBox*>(window);
        if (!box)
            return false;
        ++answered;
        errors += box->icon() == QMessageBox::Critical ? 1 : 0;
        lastText = box->text();
        box->buttons().front()->click();
        return true;
    }
};

// Some platforms complain about every message box shown: the offscreen one that it cannot pass
// size hints on, Qt's Windows one under Wine that Wine lacks per-monitor scaling of window
// frames and the system icons' bitmaps. Five hundred of those would bury any warning that
// matters. Everything else goes on to Qt Test's own handler.
QtMessageHandler qtTestHandler = nullptr;

void DropPlatformBoxNoise(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    for (const char* noise : {"This plugin does not support propagateSizeHints()",
             "EnableNonClientDpiScaling() failed", "QPixmap::fromWinHICON(), failed to GetIconInfo()"}) {
        if (type != QtDebugMsg && text.startsWith(QLatin1String(noise)))
            return;
    }
    qtTestHandler(type, context, text);
}

// One calculation: field texts ("#" for the separator) and either the money text it writes or
// the message its failure shows.
struct TCalculation {
    QStringList fields;
    QString money;
    QString failure;
};

// A case of the examples table as such a calculation.
template <std::size_t EditCount> TCalculation Costs(const examples::TExample<EditCount>& example)
{
    return {FieldsOf(example), Localised(example.result), QString::fromUtf8(example.report)};
}

struct TCalculator {
    QDialog* window;
    QList<TCalculation> calculations; // good and failing in turn
};

} // namespace

class TestMemory : public QObject {
    Q_OBJECT

private:
    TBoxCounts boxes;

    void Calculate(QDialog* window, const TCalculation& calculation)
    {
        FillFields(window, calculation.fields);
        const int answeredBefore = boxes.answered;
        QTest::mouseClick(ButtonOf(window, "Button1"), Qt::LeftButton);
        if (calculation.failure.isEmpty()) {
            QCOMPARE(boxes.answered, answeredBefore);
            QCOMPARE(LabelOf(window, window == Form2 ? "Label10" : "Label1")->text(),
                WithSeparator(calculation.money));
        } else {
            QCOMPARE(boxes.answered, answeredBefore + 1);
            QCOMPARE(boxes.lastText, calculation.failure);
        }
    }

    // Runs count calculations, alternating the two windows every kCalculationsPerShowing.
    void Run(const QList<TCalculator>& calculators, int count)
    {
        for (int done = 0; done < count;) {
            for (const TCalculator& calculator : calculators) {
                if (done >= count)
                    break;
                ShowAndActivate(calculator.window);
                if (QTest::currentTestFailed())
                    return;
                for (int k = 0; k < kCalculationsPerShowing && done < count; ++k, ++done) {
                    const auto& calculations = calculator.calculations;
                    Calculate(calculator.window, calculations[done % calculations.size()]);
                    if (QTest::currentTestFailed())
                        return;
                }
                calculator.window->close();
            }
        }
    }

    // Objects scheduled for deletion go first, so they are not counted as growth.
    static TMemory SettledMemory()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        return {};
    }

private slots:
    void initTestCase()
    {
        qtTestHandler = qInstallMessageHandler(DropPlatformBoxNoise);
        StartProgram();
    }

    void cleanupTestCase()
    {
        qInstallMessageHandler(qtTestHandler);
        // As main() does: the chooser owns the calculators.
        delete Form1;
        Form1 = nullptr;
        Form2 = nullptr;
        Form3 = nullptr;
    }

    void cleanup() { QCOMPARE(CloseLeftOpen(), QString()); }

    void residentMemoryStaysFlatOverAThousandCalculations()
    {
        TModalAnswerer answerer([this](QWidget* window) { return boxes.Answer(window); });
        // Shot window: Edit1 can price, Edit2 powder in can, Edit3 charge, Edit4 shot per kg,
        // Edit5 shot charge, Edit6 wad, Edit7 primer, Edit8 case.
        const QStringList shotWorked = FieldsOf(examples::shot::worked);
        const TCalculator shot {Form2,
            {
                Costs(examples::shot::worked),
                {With(shotWorked, 4, "1OO"), {}, "'1OO' is not a valid floating point value."},
                Costs(examples::shot::dearCase),
                {With(shotWorked, 2, "0"), {}, "Floating point division by zero."},
                Costs(examples::shot::ten),
                Costs(examples::shot::overflow),
            }};
        // Bullet window: Edit1 bullet, Edit2 wad, Edit3 can price, Edit4 powder in can,
        // Edit5 primer, Edit6 case, Edit7 charge.
        const QStringList bulletWorked = FieldsOf(examples::bullet::worked);
        const TCalculator bullet {Form3,
            {
                Costs(examples::bullet::worked),
                {With(bulletWorked, 6, ""), {}, "'' is not a valid floating point value."},
                {With(bulletWorked, 6, "30"), "47 руб.", {}},
                Costs(examples::bullet::emptyCan),
                {With(bulletWorked, 7, "0"), "13#5 руб.", {}},
                Costs(examples::bullet::overflow),
            }};
        const QList<TCalculator> calculators {shot, bullet};

        Run(calculators, kWarmUpCalculations);
        if (QTest::currentTestFailed())
            return;
        const TMemory warmedUp = SettledMemory();
        QVERIFY(warmedUp.residentKb > 0);

        QElapsedTimer clock;
        clock.start();
        Run(calculators, kMeasuredCalculations);
        if (QTest::currentTestFailed())
            return;
        const qint64 elapsedMs = clock.elapsed();
        const TMemory finished = SettledMemory();

        // Every other calculation failed. Reopening a window left with its focus on Button1 and a
        // field empty also brings up the empty-field message (QDialog hands the focus back as a
        // Tab arrival); that box is answered too, but it is not a calculation.
        QCOMPARE(boxes.errors, (kWarmUpCalculations + kMeasuredCalculations) / 2);
        QVERIFY(!QApplication::activeModalWidget());

        qInfo("VmRSS after %d warm-up calculations: %lld kB; after %d more: %lld kB; growth %lld kB",
            kWarmUpCalculations, warmedUp.residentKb, kMeasuredCalculations, finished.residentKb,
            finished.residentKb - warmedUp.residentKb);
#ifdef VELMOR_HEAP_IN_USE
        qInfo("Heap in use (" VELMOR_HEAP_IN_USE "): %lld kB, then %lld kB; growth %lld kB",
            warmedUp.allocatedKb, finished.allocatedKb, finished.allocatedKb - warmedUp.allocatedKb);
#endif
        const qint64 growth = finished.Watched() - warmedUp.Watched();
        qInfo("%s growth %.2f kB per calculation; %d boxes answered, %d of them errors; the %d took %lld ms",
            TMemory::kWatched, double(growth) / kMeasuredCalculations, boxes.answered, boxes.errors,
            kMeasuredCalculations, elapsedMs);
        QVERIFY2(growth <= kMostGrowthKilobytes,
            qPrintable(QStringLiteral("%1 grew by %2 kB over %3 calculations")
                           .arg(QLatin1String(TMemory::kWatched))
                           .arg(growth)
                           .arg(kMeasuredCalculations)));
    }
};

QTEST_MAIN(TestMemory)
#include "tst_memory.moc"
