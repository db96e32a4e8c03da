/*
 * Builds the shared calculator dialog around TShotCalculator, at a fixed size with minimise and
 * maximise buttons in its caption.
 */
#include "Unit2.h"

#include "WindowConventions.h"
#include "ui_Unit2.h"

TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* parent)
    : TCalculatorDialog(std::make_unique<calculators::TShotCalculator>(), parent)
{
    Ui::TForm2 ui;
    ui.setupUi(this);
    ConnectHandlers();
}

void TForm2::FormCreate()
{
    SetBorderStyle(this, TBorderStyle::bsSingle);
    TCalculatorDialog::FormCreate();
}
