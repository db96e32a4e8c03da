/*
 * Runs the shot cartridge dialog: a click on one button reads eight edits, has them costed and
 * shows total, verdict and any warning, then announces them. Moving the focus to that button first
 * checks for empty fields. The slots run inside Guarded, so a failure ends the step in an error
 * box.
 */
#include "Unit2.h"

#include "Application.h"
#include "ScreenReader.h"
#include "WindowConventions.h"

TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* parent)
    : QDialog(parent)
{
    ui.setupUi(this);
    ApplyWindowDefinition(this);
    NameCaptionsAfterTheirFields(this);
    connect(ui.Button1, &QPushButton::clicked, this, Guarded(this, &TForm2::Button1Click));
    connect(ui.Button2, &QPushButton::clicked, this, Guarded(this, &TForm2::Button2Click));
    OnFocusArrival(ui.Button1, Guarded(this, &TForm2::Button1Enter));
}

void TForm2::FormCreate() { SetBorderStyle(this, TBorderStyle::bsSingle); }

std::array<QLineEdit*, 8> TForm2::Edits() const
{
    // The order does not decide which value an edit supplies, since Button1Click looks each text
    // up by pointer.
    return {ui.Edit1, ui.Edit2, ui.Edit3, ui.Edit4, ui.Edit5, ui.Edit6, ui.Edit7, ui.Edit8};
}

void TForm2::Button1Enter()
{
    const TFieldTexts texts(Edits());
    if (costing::CountEmptyFields(texts.All()) > 0)
        ShowInformation(QStringLiteral("введите цифры во все поля"));
}

void TForm2::Button1Click()
{
    // ApplyVerdict writes Label19 only when there is a warning, so an earlier one has to be
    // cleared here.
    SetLabelText(ui.Label19, QString());
    // The views in input point into texts, which must therefore outlive the costing call.
    const TFieldTexts texts(Edits());
    const costing::TShotCartridgeInput input {
        .shotPricePerKg = texts.Of(ui.Edit4),
        .shotChargeGrams = texts.Of(ui.Edit5),
        .powderCanPrice = texts.Of(ui.Edit1),
        .powderInCanGrams = texts.Of(ui.Edit2),
        .powderChargeGrams = texts.Of(ui.Edit3),
        .wadPrice = texts.Of(ui.Edit6),
        .primerPrice = texts.Of(ui.Edit7),
        .casePrice = texts.Of(ui.Edit8),
    };
    // If this throws, the lines below are skipped and Label10 and Label11 keep their earlier
    // contents.
    costing::CostShotCartridge(input, separator_.value(), cost_);
    SetLabelText(ui.Label10, FromUtf8(costing::FormatRoubles(cost_.total, separator_.value())));
    ApplyVerdict(costing::ShotCartridgeVerdict(cost_.total));
    announcer_.Announce(ShownText({ui.Label10, ui.Label11, ui.Label19}));
}

void TForm2::ApplyVerdict(const costing::TVerdict& verdict)
{
    SetFontColour(ui.Label11, ToQColor(verdict.colour));
    SetLabelText(ui.Label11, FromUtf8(verdict.text));
    if (verdict.warning) {
        SetFontColour(ui.Label19, ToQColor(costing::kRed));
        SetLabelText(ui.Label19, QStringLiteral("Легче в магазине купить!"));
    }
}

void TForm2::Button2Click()
{
    for (QLineEdit* edit : Edits())
        edit->clear();
    // Label10, Label11 and cost_ are left as they were.
    SetLabelText(ui.Label19, QString());
}
