/*
 * Parses a Designer .ui file as a forward-only XML stream into a flat list of controls. ReadUiForm
 * takes the first top-level widget as the window, and ReadWidget recurses through the nested ones,
 * all appending to the same vector. Each helper starts just after its element's start tag and must
 * stop on the matching end tag, or the caller's loop loses its place.
 */
#include "UiForm.h"

#include <QFile>
#include <QXmlStreamReader>

#include <stdexcept>

namespace {

std::runtime_error Failure(const QString& text) { return std::runtime_error(text.toStdString()); }

QRect ReadRect(QXmlStreamReader& xml)
{
    int x = 0, y = 0, width = 0, height = 0;
    while (xml.readNextStartElement()) {
        // readElementText stops on the end tag, which carries the same name, so xml.name() below
        // still identifies the element. Text that is not a number counts as 0.
        const int value = xml.readElementText().toInt();
        if (xml.name() == u"x")
            x = value;
        else if (xml.name() == u"y")
            y = value;
        else if (xml.name() == u"width")
            width = value;
        else if (xml.name() == u"height")
            height = value;
    }
    return QRect(x, y, width, height);
}

void ReadFont(QXmlStreamReader& xml, TUiControl& control)
{
    while (xml.readNextStartElement()) {
        const QString value = xml.readElementText();
        if (xml.name() == u"family")
            control.fontFamily = value;
        else if (xml.name() == u"pointsize")
            control.pointSize = value.toInt();
        else if (xml.name() == u"bold")
            control.bold = value == u"true";
        else if (xml.name() == u"italic")
            control.italic = value == u"true";
    }
}

// Reads the properties of the widget whose start element was just read, up to its end element;
// child widgets are handed back to the caller through `children`.
void ReadWidget(QXmlStreamReader& xml, TUiControl& control, std::vector<TUiControl>& children)
{
    while (xml.readNextStartElement()) {
        if (xml.name() == u"property") {
            const QString property = xml.attributes().value(QLatin1String("name")).toString();
            // False means the property was empty and its end tag is already consumed; skipping
            // again would swallow the rest of the widget.
            if (!xml.readNextStartElement())
                continue;
            if (property == u"geometry" && xml.name() == u"rect")
                control.geometry = ReadRect(xml);
            else if (property == u"font" && xml.name() == u"font")
                ReadFont(xml, control);
            else if ((property == u"text" || property == u"windowTitle") && xml.name() == u"string")
                control.text = xml.readElementText();
            else
                xml.skipCurrentElement();
            // The branches above end on the value's end tag, so this moves one level further out.
            xml.skipCurrentElement(); // </property>
        } else if (xml.name() == u"widget") {
            TUiControl child;
            child.className = xml.attributes().value(QLatin1String("class")).toString();
            child.name = xml.attributes().value(QLatin1String("name")).toString();
            ReadWidget(xml, child, children);
            // Added after its own descendants: a group holding an edit is listed after that edit.
            children.push_back(std::move(child));
        } else {
            xml.skipCurrentElement();
        }
    }
}

} // namespace

const TUiControl& TUiForm::Control(const QString& controlName) const
{
    // Names match case-sensitively, and the first of any duplicates wins.
    for (const TUiControl& control : controls)
        if (control.name == controlName)
            return control;
    throw Failure(QStringLiteral("%1 has no control %2").arg(name, controlName));
}

TUiForm ReadUiForm(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    QXmlStreamReader xml(&file);
    TUiForm form;
    bool haveRoot = false;
    if (xml.readNextStartElement() && xml.name() == u"ui") {
        while (xml.readNextStartElement()) {
            if (xml.name() == u"widget" && !haveRoot) {
                TUiControl root;
                root.name = xml.attributes().value(QLatin1String("name")).toString();
                // The window itself fills root and is not added to form.controls.
                ReadWidget(xml, root, form.controls);
                form.name = root.name;
                form.clientSize = root.geometry.size();
                haveRoot = true;
            } else {
                xml.skipCurrentElement();
            }
        }
    }
    // A parse error merely makes readNextStartElement return false and ends the loops, so it is
    // caught here. A window without a geometry, or with a zero width or height, is rejected too.
    if (xml.hasError() || !haveRoot || form.clientSize.isEmpty())
        throw Failure(QStringLiteral("%1 is not a Designer form: %2").arg(path, xml.errorString()));
    return form;
}
