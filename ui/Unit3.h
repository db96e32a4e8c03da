#pragma once

#include "CostingBridge.h"
#include "ScreenReader.h"
#include "costing.h"
#include "ui_Unit3.h"

#include <QDialog>

#include <array>

// The single-bullet cartridge calculator, a modal dialog that keeps its fields, result and
// verdict for the whole run.
class TForm3 : public QDialog {
    Q_OBJECT

public:
    explicit TForm3(QWidget* parent = nullptr);
    void FormCreate();

private:
    void Button1Enter();
    void Button1Click();
    void Button2Click();
    std::array<QLineEdit*, 7> Edits() const;

    Ui::TForm3 ui;
    TDecimalSeparator separator_ {this};
    TAnnouncer announcer_ {this};
    costing::TBulletCartridgeCost cost_;
};

extern TForm3* Form3;
