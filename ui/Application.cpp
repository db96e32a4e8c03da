#include "Application.h"

#include "Conventions.h"
#include "CostingBridge.h"
#include "ProgramIcon.h"
#include "calculators.h"
#include "costing.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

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
    const QString stem = fileName.left(fileName.indexOf(QLatin1Char(conventions::kTitleEndsAt)));
    return stem.left(1) + stem.mid(1).toLower();
}

QString ApplicationTitle() { return QCoreApplication::applicationName(); }

void ShowInformation(const QString& text) { ShowBox(QMessageBox::NoIcon, text); }

void ReportFailure(const std::exception& failure)
{
    const auto* ours = dynamic_cast<const costing::TFailure*>(&failure);
    const std::string& message = ours ? ours->message() : std::string(failure.what());
    ShowBox(QMessageBox::Critical, FromUtf8(calculators::FailureReportText(message)));
}
