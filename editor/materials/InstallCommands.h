// The install command: the ticked archive materials (the active row when none is ticked) are
// added to the library with the template's tables rescaled by their archive DATA
// (library/db/ArchiveRecords.h). Names the library holds already are refused first (459/76);
// the list is then read again, the first installed material becomes the material grid's
// current row, and the material list is shown. Escape while a material is being installed
// stops the install there: that material is removed again, those before it stay.
// User-interface thread only.
#pragma once

#include <functional>

class QWidget;

namespace zb {

class ArchiveGrid;
class MaterialGrid;

// `showMaterialList` makes the material list the active tab.
void InstallMaterial(QWidget* mainWindow, ArchiveGrid* archiveGrid, MaterialGrid* materialGrid,
                     const std::function<void()>& showMaterialList);

} // namespace zb
