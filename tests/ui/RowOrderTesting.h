#pragma once

// What the row-order tests read off the window: the rows top to bottom and
// the order a start shows.

#include "WindowFixture.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace tavelo::test {

// The rows from top to bottom, by property name.
inline QStringList rowsTopDown(const WindowFixture& w) {
    std::vector<std::pair<int, QString>> rows;
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        const QWidget* container = w.form->ui.row(no).container;
        rows.emplace_back(container->y(), container->objectName().chopped(int(std::strlen("Row"))));
    }
    std::sort(rows.begin(), rows.end());
    QStringList names;
    for (const auto& row : rows)
        names << row.second;
    return names;
}

inline const QStringList kDefaultOrder{
    "Brightness", "Contrast",    "Hue",  "Saturation", "Sharpness", "Gamma", "WhiteBalance", "BacklightCompensation",
    "Gain",       "ColorEnable", "Zoom", "Focus",      "Exposure",  "Iris",  "Pan",          "Tilt",
    "Roll"};

// order with name moved by places (down for a positive number).
inline QStringList moved(QStringList order, const QString& name, int places) {
    const int from = static_cast<int>(order.indexOf(name));
    order.move(from, from + places);
    return order;
}

} // namespace tavelo::test
