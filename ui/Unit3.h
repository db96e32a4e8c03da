#pragma once

#include "CalculatorDialog.h"
#include "ui_Unit3.h"

// The single-bullet cartridge calculator, a modal dialog that keeps its fields, result
// and verdict for the whole run.
class TForm3 : public TCalculatorDialog {
    Q_OBJECT

public:
    explicit TForm3(QWidget* parent = nullptr);
    void FormCreate();

private:
    Ui::TForm3 ui;
};

extern TForm3* Form3;
