// The toolbar's pictures, drawn at run time so that the program ships no image files:
// one icon per tool ID ("ID_Find", "ID_New", ...), at 24 and 48 pixels. An unknown ID
// gives an empty icon. User-interface thread only (painting needs the GUI application).
#pragma once

#include <QIcon>
#include <QString>

namespace zb {

QIcon ToolIcon(const QString& toolId);

} // namespace zb
