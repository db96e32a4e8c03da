#pragma once

#include "CostingBridge.h"
#include "ScreenReader.h"
#include "costing.h"
#include "ui_Unit2.h"

#include <QDialog>

#include <array>

// The shot (or buckshot) cartridge calculator, a modal dialog that keeps its fields, result
// and verdict for the whole run.
class TForm2 : public QDialog {
    Q_OBJECT

public:
    explicit TForm2(QWidget* parent = nullptr);
    void FormCreate();

private:
    void Button1Enter();
    void Button1Click();
    void Button2Click();
    void ApplyVerdict(const costing::TVerdict& verdict);
    std::array<QLineEdit*, 8> Edits() const;

    Ui::TForm2 ui;
    TDecimalSeparator separator_ {this};
    TAnnouncer announcer_ {this};
    costing::TShotCartridgeCost cost_;
};

extern TForm2* Form2;
