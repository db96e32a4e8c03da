/*
 * Routes a dialog's clicks and focus arrivals to its calculator, which reaches the window only
 * through the named-control adapter. ConnectHandlers() needs the child controls to exist already,
 * since it looks the buttons up by name. Handlers connected there run inside Guarded(), so a
 * std::exception ends in a failure box instead of escaping into Qt.
 */
#include "CalculatorDialog.h"

#include "Application.h"
#include "WindowConventions.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

std::string TNamedControls::Text(std::string_view edit) const
{
    return Find<QLineEdit>(edit)->text().toStdString();
}

void TNamedControls::SetText(std::string_view control, std::string_view text)
{
    // A control that is not a QLabel is looked up again as a QLineEdit; other types fail Find()'s
    // assertion.
    if (auto* label = qobject_cast<QLabel*>(Find<QWidget>(control)))
        SetLabelText(label, FromUtf8(text));
    else
        Find<QLineEdit>(control)->setText(FromUtf8(text));
}

void TNamedControls::SetFontColour(std::string_view label, costing::TColour colour)
{
    ::SetFontColour(Find<QLabel>(label), ToQColor(colour));
}

void TNamedControls::ShowInformation(std::string_view text) { ::ShowInformation(FromUtf8(text)); }

TCalculatorDialog::TCalculatorDialog(std::unique_ptr<calculators::TCalculator> calculator, QWidget* parent)
    : QDialog(parent)
    , calculator_(std::move(calculator))
{
}

void TCalculatorDialog::ConnectHandlers()
{
    ApplyWindowDefinition(this);
    NameCaptionsAfterTheirFields(this);
    auto* button1 = controls_.Find<QPushButton>("Button1");
    connect(button1, &QPushButton::clicked, this, Guarded(this, &TCalculatorDialog::Button1Click));
    connect(controls_.Find<QPushButton>("Button2"), &QPushButton::clicked, this,
        Guarded(this, &TCalculatorDialog::Button2Click));
    OnFocusArrival(button1, Guarded(this, &TCalculatorDialog::Button1Enter));
}

void TCalculatorDialog::FormCreate() { calculator_->FormCreate(controls_); }

void TCalculatorDialog::Button1Enter() { calculator_->Button1Enter(controls_); }

void TCalculatorDialog::Button1Click()
{
    // The separator is read at each click, so a regional change made while the dialog is open
    // applies to the next calculation.
    calculator_->Button1Click(controls_, separator_.value());
    QList<const QLabel*> lines;
    for (const std::string_view line : calculator_->ResultLines())
        lines << controls_.Find<QLabel>(line);
    announcer_.Announce(ShownText(lines));
}

void TCalculatorDialog::Button2Click() { calculator_->Button2Click(controls_); }
