#pragma once

#include "CalculatorDialog.h"

// The shot (or buckshot) cartridge calculator, a modal dialog that keeps its fields, result
// and verdict for the whole run.
class TForm2 : public TCalculatorDialog {
    Q_OBJECT

public:
    explicit TForm2(QWidget* parent = nullptr);
    void FormCreate();
};

extern TForm2* Form2;
