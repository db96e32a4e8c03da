// What the window tests share: starting the windows as the program does, and answering the
// modal boxes a test raises so that none can hang the run.
#pragma once

#include "Application.h"
#include "CostingBridge.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "WindowConventions.h"
#include "examples.h"
#include "startup/Startup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QLocale>
#include <QMap>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSize>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string_view>

// The program icon's sizes, as every window must offer them to task bars and window switchers.
inline const QList<QSize> kProgramIconSizes {{53, 64}, {106, 128}, {256, 256}};

struct TSeenBox {
    QString title;
    QString text; // the whole message, from the details when the box shows it shortened
    QString shown;
    QMessageBox::Icon icon;
    QStringList buttons;
    bool centredOnScreen;
    QRect frame;
};

// A window as a failing test names it: a box by its text, any other window by its name.
inline QString DescribeWindow(const QWidget* window)
{
    if (const auto* box = qobject_cast<const QMessageBox*>(window))
        return QStringLiteral("the box \"%1\"").arg(box->text());
    return window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                          : window->objectName();
}

// The one way a window test answers what opens modally over the program. While it lives, each
// modal window shown (a message box, a calculator opened from the chooser) is handed to its
// handler once it is on the screen and its own event loop runs. The handler answers or closes
// it and returns true, or returns false to be asked again shortly, the window not yet being as
// the test waits for it. By default a message box is recorded in `seen` and dismissed with its
// first button, and any other window is closed. A window still there after five seconds is
// closed and the test fails, so none can hang the run. Nothing of it outlives the test.
class TModalAnswerer : public QObject {
public:
    using THandler = std::function<bool(QWidget*)>;

    explicit TModalAnswerer(THandler handler = nullptr)
        : handler_(std::move(handler))
    {
        QApplication::instance()->installEventFilter(this);
    }

    QList<TSeenBox> seen;

    QStringList Texts() const
    {
        QStringList texts;
        for (const TSeenBox& box : seen)
            texts << box.text;
        return texts;
    }

    // The default answer: records a message box and clicks its first button; closes any other window.
    bool RecordAndDismiss(QWidget* window)
    {
        auto* box = qobject_cast<QMessageBox*>(window);
        if (!box) {
            window->close();
            return true;
        }
        QStringList buttons;
        for (QAbstractButton* button : box->buttons())
            buttons << button->text();
        const QPoint screenCentre = box->screen()->availableGeometry().center();
        // The whole box, its frame included, as the user sees it; within a few pixels, since odd
        // sizes round the middle either way.
        const bool centred = (box->frameGeometry().center() - screenCentre).manhattanLength() <= 8;
        const QString whole = box->detailedText().isEmpty() ? box->text() : box->detailedText();
        seen.append(
            {box->windowTitle(), whole, box->text(), box->icon(), buttons, centred, box->frameGeometry()});
        box->buttons().front()->click();
        return true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // At Show the window's exec() has not yet entered the event loop an answer must end.
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* window = static_cast<QWidget*>(watched);
            if (window->isWindow() && window->isModal())
                Ask(window, 0);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static constexpr int kRetryMs = 5;
    static constexpr int kGiveUpMs = 5000;

    void Ask(QPointer<QWidget> window, int waitedMs)
    {
        QTimer::singleShot(waitedMs == 0 ? 0 : kRetryMs, this, [this, window, waitedMs] {
            if (!window || !window->isVisible())
                return;
            if (waitedMs >= kGiveUpMs) {
                QTest::qFail(qPrintable(QStringLiteral("%1 was left unanswered").arg(DescribeWindow(window))),
                    __FILE__, __LINE__);
                window->close();
            } else if (!(handler_ ? handler_(window) : RecordAndDismiss(window))) {
                Ask(window, waitedMs + kRetryMs);
            }
        });
    }

    THandler handler_;
};

// For a test's cleanup(): closes every window still on the screen but those the test class keeps
// open, and names them, so that a test leaving a box or a window open fails and the next one
// starts without it.
inline QString CloseLeftOpen(std::initializer_list<const QWidget*> kept = {})
{
    QStringList left;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || std::find(kept.begin(), kept.end(), window) != kept.end())
            continue;
        left << DescribeWindow(window);
        window->close();
    }
    return left.join(QStringLiteral(", "));
}

template <class T> T* Find(QWidget* window, const char* name)
{
    T* found = window->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

inline QLineEdit* EditOf(QWidget* window, const char* name) { return Find<QLineEdit>(window, name); }
inline QLabel* LabelOf(QWidget* window, const char* name) { return Find<QLabel>(window, name); }
inline QPushButton* ButtonOf(QWidget* window, const char* name) { return Find<QPushButton>(window, name); }

inline QColor FontColour(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

// The system colours of the window definitions as the windows show them, whatever the desktop's
// theme: clWindowText for labels and typed digits, clInfoBk behind the edits.
inline const QColor kClWindowText(0, 0, 0);
inline const QColor kClInfoBk(255, 255, 220);

// Texts in tests use "#" where the user types the system's decimal separator.
inline QString WithSeparator(QString text)
{
    return text.replace(QLatin1Char('#'), QLatin1Char(DecimalSeparatorOf(QLocale::system())));
}

// A text of the examples table, typed there under a comma separator, with the system's separator
// in its place: "7,9 руб." reads "7.9 руб." under a point.
inline QString Localised(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()))
        .replace(QLatin1Char(','), QLatin1Char(DecimalSeparatorOf(QLocale::system())));
}

// A case's field texts, Edit1 first, as the user types them here.
template <std::size_t EditCount> QStringList FieldsOf(const examples::TExample<EditCount>& example)
{
    QStringList fields;
    for (const std::string_view text : example.fields)
        fields << Localised(text);
    return fields;
}

// Field texts with one edit's text changed: With(FieldsOf(worked), 8, "") empties Edit8.
inline QStringList With(QStringList fields, int editNumber, const QString& text)
{
    fields[editNumber - 1] = text;
    return fields;
}

// Sets Edit1, Edit2, ... of a calculator to the texts, in that order, "#" standing for the
// separator.
inline void FillFields(QWidget* window, const QStringList& texts)
{
    for (qsizetype k = 0; k < texts.size(); ++k)
        EditOf(window, qPrintable(QStringLiteral("Edit%1").arg(k + 1)))->setText(WithSeparator(texts[k]));
}

inline void ShowAndActivate(QWidget* window)
{
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// Every focus change the keys make, as the names of the widgets that got the focus.
inline QStringList FocusPathByKeys(
    QWidget* start, Qt::Key key, Qt::KeyboardModifiers modifiers, qsizetype presses)
{
    start->setFocus(Qt::OtherFocusReason);
    QStringList path;
    for (qsizetype k = 0; k < presses; ++k) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        path << QApplication::focusWidget()->objectName();
    }
    return path;
}

// Drives one calculator as its window tests need it: controls by name, fields in the order
// Edit1, Edit2, ..., its compute button by program or by mouse, and a fresh window for each test.
template <class Form> class TCalculatorDriver {
public:
    explicit TCalculatorDriver(Form*& form)
        : form_(form)
    {
    }

    QLineEdit* Edit(const char* name) const { return EditOf(form_, name); }
    QLabel* Label(const char* name) const { return LabelOf(form_, name); }
    QPushButton* Button(const char* name) const { return ButtonOf(form_, name); }

    // Field texts for Edit1, Edit2, ..., "#" standing for the separator; a missing one is empty.
    void Fill(QStringList texts) const
    {
        texts.resize(FieldCount());
        FillFields(form_, texts);
    }

    void Compute() const { Button("Button1")->click(); }

    // Field texts: "0" in every edit but those given, by their numbers ({{2, "1"}}: Edit2 = "1").
    QStringList ZeroesWith(const QMap<int, QString>& given) const
    {
        QStringList texts(FieldCount(), QStringLiteral("0"));
        for (auto field = given.begin(); field != given.end(); ++field)
            texts[field.key() - 1] = field.value();
        return texts;
    }

    // As a user does it: each field emptied and typed into, then a mouse click on the compute
    // button, which moves the focus there first.
    void TypeAndClickCompute(QStringList texts) const
    {
        texts.resize(FieldCount());
        for (qsizetype k = 0; k < texts.size(); ++k) {
            QLineEdit* edit = EditOf(form_, qPrintable(QStringLiteral("Edit%1").arg(k + 1)));
            QTest::mouseClick(edit, Qt::LeftButton);
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, WithSeparator(texts[k]));
        }
        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), Button("Button1"));
    }

    // One calculation, typed and clicked as a user does it, or filled and clicked by program.
    void Calculate(const QStringList& texts, bool typed) const
    {
        if (typed) {
            TypeAndClickCompute(texts);
        } else {
            Fill(texts);
            Compute();
        }
    }

    // The calculator as start-up leaves it, then shown and active: every test starts here, so
    // none depends on what an earlier one left in the window.
    void Renew() const
    {
        delete form_;
        CreateForm(form_, Form1);
        ShowAndActivate(form_);
    }

private:
    // As many as the window's definition gives it.
    qsizetype FieldCount() const
    {
        return form_->template findChildren<QLineEdit*>(QRegularExpression(QStringLiteral("^Edit\\d+$")))
            .size();
    }

    Form*& form_;
};
