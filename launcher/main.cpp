#include "film_window.h"
#include "program_language.h"
#include "program_look.h"
#include "suite_version.hpp"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

constexpr const char* UsageText =
    "usage: md2d-launcher\n"
    "  opens the window \"Play Animation\", whose Play buttons start the prepared films; it takes\n"
    "  the film folders from the folder it is started in, or else from the installed ones\n"
    "  --help     this text;  --version  the version\n";

// Without a window system Qt would abort; a user starting the launcher from a terminal without
// a desktop learns why it does not open, and the exit status says it failed.
void ReportMissingDisplay(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "md2d-launcher: no display found (DISPLAY %s%s): the launcher opens a window and must "
                             "be started on a desktop\n",
                     display ? "is " : "is not set", display ? display : "");
        std::fflush(stderr);
        _exit(1);
    }
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

}  // namespace

int main(int argc, char* argv[])
{
    answer_help_or_version(argc, argv, "md2d-launcher", UsageText);
    const QtMessageHandler previous = qInstallMessageHandler(ReportMissingDisplay);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);
    // The window class its desktop entry names, whatever the program file is called, and the
    // entry itself for desktops that ask the program for it (Wayland's app id).
    QApplication::setApplicationName(QStringLiteral(LAUNCHER_WM_CLASS));
    QGuiApplication::setDesktopFileName(QStringLiteral(LAUNCHER_APP_ID));
    UseUserLanguage();
    app.setWindowIcon(ProgramIcon());
    UseFilmFolders(QStringLiteral(INSTALLED_FILM_FOLDER));
    TForm1 Form1;
    Form1.show();
    return app.exec();
}
