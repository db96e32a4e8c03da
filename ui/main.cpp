#include "Application.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // The program takes no arguments: Qt sees only the program's own name, so nothing typed
    // after it can change what the program does.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication application(qtArgc, argv);
    InitializeApplication();

    CreateForm(Form1);
    // The calculators belong to the chooser: they open over it and go when it goes.
    CreateForm(Form2, Form1);
    CreateForm(Form3, Form1);

    Form1->show();
    const int exitCode = application.exec();
    delete Form1;
    return exitCode;
}
