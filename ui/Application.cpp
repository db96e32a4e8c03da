#include "Application.h"

#include "RegionalSettings.h"
#include "ScreenReader.h"
#include "WindowConventions.h"
#include "costing.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QMessageBox>
#include <QPixmap>
#include <QPlatformSurfaceEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <chrono>

namespace {

// A message box placed in the middle of its screen rather than over the active window.
class TCentredMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        // The frame is what the user sees centred; on Windows it reaches well beyond the
        // client area, by the whole title bar at the top.
        QRect frame = frameGeometry();
        frame.moveCenter(this->screen()->availableGeometry().center());
        move(frame.topLeft());
    }
};

// A field may hold 32,767 characters; shown whole, its failure would not fit on any screen.
constexpr qsizetype kLongestShownText = 600;
constexpr qsizetype kShownTail = 80;

void ShowBox(QMessageBox::Icon icon, const QString& text)
{
    const QPointer<QWidget> owner = QApplication::activeWindow();
    TCentredMessageBox box(icon, ApplicationTitle(), text, QMessageBox::NoButton, owner);
    box.setTextFormat(Qt::PlainText);
    if (text.size() > kLongestShownText) {
        box.setText(text.left(kLongestShownText - kShownTail) + QChar(0x2026) + text.right(kShownTail));
        box.setDetailedText(text);
    }
    GiveProgramIcon(&box);
    box.setEscapeButton(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
    box.exec();
    ReturnFocusTo(owner);
}

// The window icon in every size a task bar or window switcher may ask for, at any screen scale:
// Qt offers one picture per size the icon lists, drawn down to the screen's scale where it must.
// Read with its own size, not as a sharper 53 x 64 (which its @2x name would make it and Qt then
// prefers at scale 2 for every size), the doubled drawing is a size of its own; the desktop entry's
// 256-pixel icon serves the largest.
QIcon DecodeProgramIcon()
{
    QIcon icon;
    for (const char* name : {"icon.png", "icon@2x.png", "icon-256.png"}) {
        // Named as PNG, which Qt reads itself: left to guess, Qt would load every image plugin
        // it has, and the libraries behind them, to ask each one.
        QImageReader reader(QStringLiteral(":/pictures/") + QLatin1String(name), "png");
        reader.setAutoDetectImageFormat(false);
        QImage picture = reader.read();
        picture.setDevicePixelRatio(1);
        icon.addPixmap(QPixmap::fromImage(picture));
    }
    return icon;
}

// Decoded once, when the first window takes it, and shared by every window to the program's end;
// never destroyed, as the last window may go after the application object has.
const QIcon& ProgramIcon()
{
    static const QIcon* const icon = new QIcon(DecodeProgramIcon());
    return *icon;
}

// Long enough after a window's first paint for the window system to have activated it.
constexpr std::chrono::milliseconds kIconDelay {100};

// Gives the window the program icon once each of its native windows has painted for the first
// time, and takes it back as each one goes: Qt makes a new native window for every showing
// after a close and would send it the window's icon before its first pixels.
class TIconAfterFirstPaint : public QObject {
public:
    explicit TIconAfterFirstPaint(QWidget* window)
        : QObject(window)
        , window_(window)
    {
        // Without an icon of its own, a window shows its owner's.
        window->setWindowIcon(QIcon());
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Show) {
            if (QWindow* native = window_->windowHandle())
                native->installEventFilter(this);
        } else if (watched == window_ && event->type() == QEvent::PlatformSurface) {
            if (static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType()
                == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
                window_->setWindowIcon(QIcon());
        } else if (watched != window_ && event->type() == QEvent::Expose
            && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            // The first paint answers this expose, and the window system activates the window
            // a few milliseconds later, which repaints its focused control: the icon waits for
            // both, not to hold back the window's final pixels.
            if (window_->windowIcon().isNull()) {
                QTimer::singleShot(kIconDelay, this, [this] {
                    // Closed meanwhile, it would carry the icon to its next native window.
                    if (window_->isVisible() && window_->windowIcon().isNull())
                        window_->setWindowIcon(ProgramIcon());
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* window_;
};

} // namespace

void ReturnFocusTo(QWidget* window)
{
    // Without a window manager (or on a minimal one) nobody hands the keyboard back to the
    // window a modal box or dialog covered; the user would have to click to type again.
    if (window && window->isVisible())
        window->activateWindow();
}

QString TitleFromExecutable(const QString& executablePath)
{
    const QString fileName = QFileInfo(executablePath).fileName();
    const QString stem = fileName.left(fileName.indexOf(QLatin1Char('.')));
    return stem.left(1) + stem.mid(1).toLower();
}

void InitializeApplication()
{
    QCoreApplication::setApplicationName(TitleFromExecutable(QCoreApplication::applicationFilePath()));
    // Desktops match the windows to the installed entry, its name and icon, through this id.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.velmor.Velmor"));
    UseDesignedApplicationFont();
    UseAccessibleRoleProperty();
    ForwardRegionalSettingsChanges();
}

void GiveProgramIcon(QWidget* window) { new TIconAfterFirstPaint(window); }

QString ApplicationTitle() { return QCoreApplication::applicationName(); }

void ShowInformation(const QString& text) { ShowBox(QMessageBox::NoIcon, text); }

QString FailureReportText(const QString& message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void ReportFailure(const std::exception& failure)
{
    const auto* ours = dynamic_cast<const costing::TFailure*>(&failure);
    const std::string& message = ours ? ours->message() : std::string(failure.what());
    ShowBox(QMessageBox::Critical, FailureReportText(QString::fromStdString(message)));
}
