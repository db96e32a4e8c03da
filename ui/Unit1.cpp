#include "Unit1.h"

#include "Application.h"
#include "Unit2.h"
#include "Unit3.h"
#include "WindowConventions.h"
#include "ui_Unit1.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent)
    : QWidget(parent)
{
    // uic's struct names the controls only while they are made: the window owns them, and the
    // windows' code reaches them by name, so no header but this file's sees the generated one.
    Ui::TForm1 ui;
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
