// zelbrin, the material library editor: the main window's load runs the whole start-up and
// shows the window; from then on the editor is driven by its events.
#include "editor/errors/EditorServices.h"
#include "editor/shell/CommandLine.h"
#include "editor/shell/MainWindow.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Without a window system Qt would abort with a message about its plugins; say instead what
// the editor needs and how to try it without a desktop. A platform chosen explicitly
// (QT_QPA_PLATFORM or -platform) is left to Qt.
bool HasDesktopSession(int argc, char** argv) {
    if (IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM")) return true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) return true;
    std::fprintf(stderr,
                 "%s: the material library editor is a desktop program and needs a desktop session,\n"
                 "but neither DISPLAY nor WAYLAND_DISPLAY is set. Start it from a desktop session, or\n"
                 "try it on a virtual display:\n"
                 "    xvfb-run -a %s\n",
                 argc > 0 ? argv[0] : "zelbrin", argc > 0 ? argv[0] : "zelbrin");
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (!HasDesktopSession(argc, argv)) return 1;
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
