// The floor for velmor's start-up and openings: a plain Qt Widgets program of the same shape and
// nothing else. A window the chooser's size with its picture and one button, which opens a dialog the
// shot calculator's size holding its edits, two buttons and a 600x600 picture, created and decoded at
// start-up as a typical Qt program does. Whatever velmor costs beyond this, its own code costs.
//
// Usage: startup_floor [PICTURE [DIALOG_PICTURE]]
//        (otherwise the paths come from VELMOR_FLOOR_PICTURE and VELMOR_FLOOR_DIALOG_PICTURE)
#include "floor_shape.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include <cstdio>

namespace {

// Client areas and positions as velmor's windows have them (floor_shape.h, from their definitions),
// so both programs' windows meet the same exposures on the screen; with no window manager this is
// also the X windows' geometry, which startup_bench checks.

QPushButton* MakeButton(const TFloorButton& button, QWidget* parent)
{
    auto* made = new QPushButton(button.text.toString(), parent);
    made->setGeometry(button.geometry);
    return made;
}

// Natural size from the top-left corner: the widget's clip cuts off what lies outside the window.
void PaintPicture(QWidget* widget, const QPixmap& picture)
{
    QPainter painter(widget);
    painter.drawPixmap(0, 0, picture);
}

class TFloorDialog : public QDialog {
public:
    TFloorDialog(const QPixmap& background, QWidget* parent)
        : QDialog(parent)
        , picture(background)
    {
        setWindowTitle(QStringLiteral("startup_floor dialog"));
        setFixedSize(kDialogGeometry.size());
        move(kDialogGeometry.topLeft());
        for (const QRect& geometry : kEditGeometries)
            (new QLineEdit(this))->setGeometry(geometry);
        for (const TFloorButton& button : kDialogButtons)
            MakeButton(button, this);
    }

protected:
    void paintEvent(QPaintEvent*) override { PaintPicture(this, picture); }

private:
    QPixmap picture;
};

class TFloorWindow : public QWidget {
public:
    TFloorWindow(const QPixmap& background, const QPixmap& dialogBackground)
        : picture(background)
        , dialog(dialogBackground, this)
    {
        setWindowTitle(QStringLiteral("startup_floor"));
        setFixedSize(kMainGeometry.size());
        move(kMainGeometry.topLeft());
        connect(MakeButton(kMainButton, this), &QPushButton::clicked, &dialog, &QDialog::exec);
    }

protected:
    void paintEvent(QPaintEvent*) override { PaintPicture(this, picture); }

private:
    QPixmap picture;
    TFloorDialog dialog;
};

QString Argument(const QStringList& arguments, int index, const char* variable)
{
    return arguments.size() > index ? arguments.at(index) : qEnvironmentVariable(variable);
}

// A floor that quietly showed no picture would make the program look slow, so a failed decode is fatal.
bool Decode(const QString& path, QPixmap& picture)
{
    if (path.isEmpty()) {
        std::fprintf(stderr,
            "startup_floor: no picture: pass JPEG paths or set VELMOR_FLOOR_PICTURE and "
            "VELMOR_FLOOR_DIALOG_PICTURE\n");
        return false;
    }
    picture = QPixmap(path);
    if (picture.isNull()) {
        std::fprintf(stderr, "startup_floor: cannot decode %s (is Qt's jpeg image plugin installed?)\n",
            qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);

    // Arguments are read after QApplication has taken its own (-platform and the like) out of them.
    const QStringList arguments = QCoreApplication::arguments();
    // Decoded before show(), through Qt's jpeg image plugin, as a typical Qt program would.
    QPixmap picture;
    QPixmap dialogPicture;
    if (!Decode(Argument(arguments, 1, "VELMOR_FLOOR_PICTURE"), picture)
        || !Decode(Argument(arguments, 2, "VELMOR_FLOOR_DIALOG_PICTURE"), dialogPicture))
        return 1;

    TFloorWindow window(picture, dialogPicture);
    window.show();
    return app.exec();
}
