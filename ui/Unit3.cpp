/*
 * Builds the shared calculator dialog around TBulletCalculator, at a fixed size with only the
 * close button in its caption.
 */
#include "Unit3.h"

#include "WindowConventions.h"
#include "ui_Unit3.h"

TForm3* Form3 = nullptr;

TForm3::TForm3(QWidget* parent)
    : TCalculatorDialog(std::make_unique<calculators::TBulletCalculator>(), parent)
{
    Ui::TForm3 ui;
    ui.setupUi(this);
    ConnectHandlers();
}

void TForm3::FormCreate()
{
    SetBorderStyle(this, TBorderStyle::bsDialog);
    TCalculatorDialog::FormCreate();
}
