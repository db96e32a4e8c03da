#pragma once

#include <QWidget>

// The chooser: asks which kind of cartridge is to be costed and opens its calculator.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    void FormCreate();

private:
    void Button1Click();
    void Button2Click();
};

extern TForm1* Form1;
