// What the editor refuses to store in a material's record, whether it comes from the add
// dialog or from an edit in the material grid: a material without any name, a density of 0
// or below, a unit power of 0 or below. Each check answers the language text of its refusal,
// 0 when the value may be stored. Pure functions.
#pragma once

#include <QStringList>

namespace zb {

// 537 when every name is empty or blank.
int MaterialNamesRefusal(const QStringList& names);
// The density in pounds per cubic inch (as stored): 536 when 0, 931 when below 0.
int DensityRefusal(double density);
// 932 when 0 or below.
int UnitPowerRefusal(double unitPower);

} // namespace zb
