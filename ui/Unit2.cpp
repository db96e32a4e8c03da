#include "Unit2.h"

#include "WindowConventions.h"

TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* parent)
    : TCalculatorDialog(std::make_unique<calculators::TShotCalculator>(), parent)
{
    ui.setupUi(this);
    ConnectHandlers();
}

void TForm2::FormCreate()
{
    SetBorderStyle(this, TBorderStyle::bsSingle);
    TCalculatorDialog::FormCreate();
}
