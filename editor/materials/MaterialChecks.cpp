/*
 * Maps a material's names, density and unit power to a refusal text number, 0 meaning acceptable.
 */
#include "editor/materials/MaterialChecks.h"

namespace zb {

int MaterialNamesRefusal(const QStringList& names) {
    for (const QString& name : names)
        if (!name.trimmed().isEmpty()) return 0;
    return 537;
}

int DensityRefusal(double density) {
    if (density > 0) return 0;
    // A NaN density is neither above nor below 0, so it gets 536.
    return density < 0 ? 931 : 536;
}

int UnitPowerRefusal(double unitPower) {
    return unitPower > 0 ? 0 : 932;
}

} // namespace zb
