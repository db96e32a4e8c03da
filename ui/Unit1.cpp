#include "Unit1.h"

#include "Application.h"
#include "FirstShowing.h"
#include "Unit2.h"
#include "Unit3.h"
#include "WindowConventions.h"

TForm1* Form1 = nullptr;

void StartProgram()
{
    InitializeApplication();
    CreateForm(Form1);
    // The calculators belong to the chooser: they open over it and go when it goes.
    CreateForm(Form2, Form1);
    CreateForm(Form3, Form1);
    // While the user reads the chooser: each calculator's first-showing work,
    // the shot calculator's first as the one more often chosen.
    std::vector<TIdleStep> steps;
    for (QWidget* calculator : {static_cast<QWidget*>(Form2), static_cast<QWidget*>(Form3)}) {
        for (TIdleStep& step : FirstShowingSteps(calculator))
            steps.push_back(std::move(step));
    }
    RunAfterFirstPaint(Form1, std::move(steps));
}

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
