#pragma once
// The job command, full-scale and colour tables that Kespa's and Kespamon's
// data modules both carry.

#include <QColor>

namespace mca::defaults {

void fillJobCommandNames(char (&names)[22][12]);
// Full scales of the linear axis: the 1-2-5 series from 0.0001 to 2e7.
void fillScaleTable(double (&table)[35]);
// Names of the full scales 17 to 34.
void fillScaleLabels(char (&labels)[18][6]);
// The class library's named colours.
void fillColors(QColor (&colors)[17]);

} // namespace mca::defaults
