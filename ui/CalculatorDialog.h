// What the two calculator windows share on the desktop: a modal dialog whose handlers are its
// calculator's (calculators/), reaching the window's controls by their names.
#pragma once

#include "CostingBridge.h"
#include "ScreenReader.h"
#include "calculators.h"

#include <QDialog>

#include <memory>
#include <string>
#include <string_view>

// A window's controls as the calculators name them ("Edit5", "Label10").
class TNamedControls final : public calculators::TWindow {
public:
    explicit TNamedControls(QWidget* window)
        : window_(window)
    {
    }
    std::string Text(std::string_view edit) const override;
    void SetText(std::string_view control, std::string_view text) override;
    void SetFontColour(std::string_view label, costing::TColour colour) override;
    void ShowInformation(std::string_view text) override;

    template <class Control> Control* Find(std::string_view name) const
    {
        auto* control = window_->findChild<Control*>(FromUtf8(name), Qt::FindDirectChildrenOnly);
        Q_ASSERT_X(control, "TNamedControls::Find", "a calculator names a control its window lacks");
        return control;
    }

private:
    QWidget* window_;
};

// A calculator dialog that keeps its fields, result and verdict for the whole run. A window
// class sets its Designer definition up, then calls ConnectHandlers().
class TCalculatorDialog : public QDialog {
public:
    void FormCreate();

protected:
    TCalculatorDialog(std::unique_ptr<calculators::TCalculator> calculator, QWidget* parent);
    void ConnectHandlers();

    void Button1Enter();
    void Button1Click();
    void Button2Click();

private:
    std::unique_ptr<calculators::TCalculator> calculator_;
    TNamedControls controls_ {this};
    TDecimalSeparator separator_ {this};
    TAnnouncer announcer_ {this};
};
