// A window's definition as Designer wrote it, read with nothing of uic or the program in between,
// for the tests whose point is that the running window matches its design file. The test target
// carries ui/Unit1.ui..Unit3.ui as the resources :/definitions/Unit1.ui.. (add_window_definitions
// in CMakeLists.txt), so it reads them on every platform it runs on.
#pragma once

#include <QFile>
#include <QHash>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <QtGlobal>

#include <algorithm>

struct TWindowDefinition {
    QRect geometry; // the client area: its size, and its place at 96 dpi
    QRect outerGeometry; // the frame: the designed place and outer size
    QHash<QString, QRect> controls; // each control's geometry, by its objectName
    QHash<QString, QString> pictures; // a picture control's picture, by its objectName
    QStringList tabOrder; // the controls Tab visits, in their order
};

namespace window_definition_detail {

// At a <rect> element; reads it through its end.
inline QRect ReadRect(QXmlStreamReader& xml)
{
    QHash<QString, int> values;
    while (xml.readNextStartElement()) {
        const QString name = xml.name().toString();
        values[name] = xml.readElementText().toInt();
    }
    return {values.value(QStringLiteral("x")), values.value(QStringLiteral("y")),
        values.value(QStringLiteral("width")), values.value(QStringLiteral("height"))};
}

} // namespace window_definition_detail

// "Unit2" -> ui/Unit2.ui read. A definition missing from the test's resources, or one Designer
// could not have written, ends the test run: every check of it would fail for that one reason.
inline TWindowDefinition ReadWindowDefinition(const QString& unit)
{
    QFile file(QStringLiteral(":/definitions/%1.ui").arg(unit));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no window definition %s among the test's resources", qPrintable(file.fileName()));
    TWindowDefinition definition;
    QXmlStreamReader xml(&file);
    QStringList widgets; // the <widget> elements open, the window first
    QString property; // the <property> open, if any
    while (!xml.atEnd()) {
        xml.readNext();
        const auto name = xml.name();
        if (xml.isEndElement() && name == u"widget") {
            widgets.removeLast();
        } else if (xml.isEndElement() && name == u"property") {
            property.clear();
        } else if (!xml.isStartElement()) {
            continue;
        } else if (name == u"widget") {
            widgets << xml.attributes().value(QLatin1String("name")).toString();
        } else if (name == u"property") {
            property = xml.attributes().value(QLatin1String("name")).toString();
        } else if (name == u"rect" && widgets.size() == 1 && property == u"geometry") {
            definition.geometry = window_definition_detail::ReadRect(xml);
        } else if (name == u"rect" && widgets.size() == 1 && property == u"outerGeometry") {
            definition.outerGeometry = window_definition_detail::ReadRect(xml);
        } else if (name == u"rect" && widgets.size() > 1 && property == u"geometry") {
            definition.controls[widgets.last()] = window_definition_detail::ReadRect(xml);
        } else if (name == u"string" && widgets.size() > 1 && property == u"picture") {
            definition.pictures[widgets.last()] = xml.readElementText();
        } else if (name == u"tabstop") {
            definition.tabOrder << xml.readElementText();
        }
    }
    if (xml.hasError())
        qFatal("%s: %s", qPrintable(file.fileName()), qPrintable(xml.errorString()));
    return definition;
}

// The controls Tab visits from start (Shift+Tab, backwards) round the tab order to start again.
inline QStringList TabCycle(const QStringList& tabOrder, const QString& start, bool backwards)
{
    QStringList order = tabOrder;
    if (backwards)
        std::reverse(order.begin(), order.end());
    const qsizetype at = order.indexOf(start);
    return order.mid(at + 1) + order.mid(0, at + 1);
}
