// zelbrin, the material library editor: the main window's load runs the whole start-up and
// shows the window; from then on the editor is driven by its events.
#include "editor/errors/EditorServices.h"
#include "editor/shell/CommandLine.h"
#include "editor/shell/MainWindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zelbrin"));
    // Closing the main window ends the editor through its closing steps, not through Qt.
    QApplication::setQuitOnLastWindowClosed(false);
    zb::InstallEditorServices();
    zb::MaterialLibraryForm form;
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    if (!form.Load(zb::CommandLine::FromArguments(arguments))) return 1;
    if (!form.isVisible()) form.show();
    return QApplication::exec();
}
