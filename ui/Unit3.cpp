#include "Unit3.h"

#include "WindowConventions.h"

TForm3* Form3 = nullptr;

TForm3::TForm3(QWidget* parent)
    : TCalculatorDialog(std::make_unique<calculators::TBulletCalculator>(), parent)
{
    ui.setupUi(this);
    ConnectHandlers();
}

void TForm3::FormCreate()
{
    SetBorderStyle(this, TBorderStyle::bsDialog);
    TCalculatorDialog::FormCreate();
}
