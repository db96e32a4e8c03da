#include "Unit1.h"
#include "startup/Startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // The program takes no arguments: Qt sees only the program's own name, so nothing typed
    // after it can change what the program does.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication application(qtArgc, argv);
    StartProgram();
    Form1->show();
    const int exitCode = application.exec();
    delete Form1;
    return exitCode;
}
