#include "Startup.h"

#include "Application.h"
#include "FirstShowing.h"
#include "RegionalSettings.h"
#include "ScreenReader.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "WindowConventions.h"

#include <QApplication>

void InitializeApplication()
{
    QCoreApplication::setApplicationName(TitleFromExecutable(QCoreApplication::applicationFilePath()));
    // Desktops match the windows to the installed entry, its name and icon, through this id.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.velmor.Velmor"));
    UseDesignedApplicationFont();
    UseAccessibleRoleProperty();
    ForwardRegionalSettingsChanges();
}

void StartProgram()
{
    InitializeApplication();
    CreateForm(Form1);
    // The calculators belong to the chooser: they open over it and go when it goes.
    CreateForm(Form2, Form1);
    CreateForm(Form3, Form1);
    // The shot calculator first, as the one more often chosen.
    std::vector<TIdleStep> steps = FirstShowingSteps(Form2);
    for (TIdleStep& step : FirstShowingSteps(Form3))
        steps.push_back(std::move(step));
    RunAfterFirstPaint(Form1, std::move(steps));
}
