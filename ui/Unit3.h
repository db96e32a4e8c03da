#pragma once

#include "CalculatorDialog.h"

// The single-bullet cartridge calculator, a modal dialog that keeps its fields, result
// and verdict for the whole run.
class TForm3 : public TCalculatorDialog {
    Q_OBJECT

public:
    explicit TForm3(QWidget* parent = nullptr);
    void FormCreate();
};

extern TForm3* Form3;
