#include "Unit1.h"

#include "Application.h"
#include "Unit2.h"
#include "Unit3.h"
#include "WindowConventions.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent)
    : QWidget(parent)
{
    ui.setupUi(this);
    ApplyWindowDefinition(this);
    // The prompt is two labels, each too short for a screen reader to read out on its own.
    setAccessibleDescription((ui.Label2->text() + ui.Label3->text()).simplified());
    connect(ui.Button1, &QPushButton::clicked, this, Guarded(this, &TForm1::Button1Click));
    connect(ui.Button2, &QPushButton::clicked, this, Guarded(this, &TForm1::Button2Click));
}

void TForm1::FormCreate() { SetBorderStyle(this, TBorderStyle::bsDialog); }

void TForm1::Button1Click()
{
    Form2->exec();
    ReturnFocusTo(this);
}

void TForm1::Button2Click()
{
    Form3->exec();
    ReturnFocusTo(this);
}
