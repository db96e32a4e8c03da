/*
 * Runs a dialog that hands the texts of seven edits to the costing functions and shows the
 * formatted total with a coloured verdict. Button1 calculates, Button2 empties the edits, and
 * focus arriving on Button1 reports empty ones. FormCreate completes the window after
 * construction.
 */
#include "Unit3.h"

#include "Application.h"
#include "ScreenReader.h"
#include "WindowConventions.h"

TForm3* Form3 = nullptr;

TForm3::TForm3(QWidget* parent)
    : QDialog(parent)
{
    // Creates the widgets that the calls below search and connect, so it stays first.
    ui.setupUi(this);
    ApplyWindowDefinition(this);
    NameCaptionsAfterTheirFields(this);
    connect(ui.Button1, &QPushButton::clicked, this, Guarded(this, &TForm3::Button1Click));
    connect(ui.Button2, &QPushButton::clicked, this, Guarded(this, &TForm3::Button2Click));
    OnFocusArrival(ui.Button1, Guarded(this, &TForm3::Button1Enter));
}

void TForm3::FormCreate()
{
    // Changing window flags hides a visible window, so this belongs before showing.
    SetBorderStyle(this, TBorderStyle::bsDialog);
    SetLabelText(ui.Label15, QStringLiteral("Ща посчитаем...."));
}

std::array<QLineEdit*, 7> TForm3::Edits() const
{
    return {ui.Edit1, ui.Edit2, ui.Edit3, ui.Edit4, ui.Edit5, ui.Edit6, ui.Edit7};
}

void TForm3::Button1Enter()
{
    const TFieldTexts texts(Edits());
    // Only informs; Button1Click does not repeat this check.
    if (costing::CountEmptyFields(texts.All()) > 0)
        ShowInformation(QStringLiteral("Введите числа во все поля"));
}

void TForm3::Button1Click()
{
    const TFieldTexts texts(Edits());
    const costing::TBulletCartridgeInput input {
        .bulletPrice = texts.Of(ui.Edit1),
        .wadPrice = texts.Of(ui.Edit2),
        .powderCanPrice = texts.Of(ui.Edit3),
        .powderInCanGrams = texts.Of(ui.Edit4),
        .primerPrice = texts.Of(ui.Edit5),
        .casePrice = texts.Of(ui.Edit6),
        .powderChargeGrams = texts.Of(ui.Edit7),
    };
    costing::CostBulletCartridge(input, separator_.value(), cost_);
    SetLabelText(ui.Label1, FromUtf8(costing::FormatRoubles(cost_.total, separator_.value())));
    const costing::TVerdict verdict = costing::BulletCartridgeVerdict(cost_.total);
    SetFontColour(ui.Label15, ToQColor(verdict.colour));
    SetLabelText(ui.Label15, FromUtf8(verdict.text));
    // Comes last, once both labels hold their new texts.
    announcer_.Announce(ShownText({ui.Label1, ui.Label15}));
}

void TForm3::Button2Click()
{
    // The labels and cost_ keep the last result.
    for (QLineEdit* edit : Edits())
        edit->clear();
}
