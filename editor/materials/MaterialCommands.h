// The commands of the material list: adding a material (with copies of the selected
// material's tables), deleting the selected material with its tables, and the search of a
// grid's active column. Each marks the main window busy while it runs and gives the grid the
// focus when done. User-interface thread only.
#pragma once

#include <QString>

class QWidget;
class QTableView;

namespace zb {

class MaterialGrid;

// New material: AddMaterialForm filled from the grid's current row, then the library's
// AddMaterial, the list read again and the new material made the current row. Without a
// current row it refuses (930), since the new material would receive no tables.
void AddNewMaterial(QWidget* mainWindow, MaterialGrid* grid);

// Deletes the material of the grid's active row after asking; the template is refused (526).
void DeleteMaterial(QWidget* mainWindow, MaterialGrid* grid);

// Asks for a text and finds the next row, after the active one and wrapping round, whose text
// in the active column begins with it (without regard to case). Escape stops the search.
void GridSearch(QWidget* mainWindow, QTableView* grid);

// The search text of this run (offered again by the next search).
QString& PreviousSearchText();

} // namespace zb
