#include "main_window.h"
#include "program_language.h"
#include "suite_version.hpp"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

constexpr const char* UsageText =
    "usage: dravik [ARGUMENT]\n"
    "  opens the pressure-volume experiment in a window; any argument (other than --help and\n"
    "  --version) logs every equilibrium point to \"pv.dat\" in the current folder, which it empties\n"
    "  --help     this text;  --version  the version\n";

// Qt ends a program whose window system it cannot reach with an abort; the user should hear
// instead that there is no display, with a failure status.
void SayNoDisplay(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
        return;
    }
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr,
                 "dravik: no display found (DISPLAY is %s%s%s): dravik shows its experiment in a window and "
                 "needs a desktop to run on\n",
                 display ? "\"" : "not set", display ? display : "", display ? "\"" : "");
    std::fflush(stderr);
    _exit(1);
}

}  // namespace

int main(int argc, char* argv[])
{
    // Answered before anything else, so that asking never empties "pv.dat" nor opens a window.
    answer_help_or_version(argc, argv, "dravik", UsageText);
    // Any other argument switches the log on; counted before Qt takes its own
    // options out of the command line.
    const bool logRequested = argc > 1;
    const QtMessageHandler previous = qInstallMessageHandler(SayNoDisplay);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);
    // Its window class, which its desktop entry names, and the entry itself (Wayland's app id).
    QApplication::setApplicationName(QStringLiteral(DRAVIK_WM_CLASS));
    QGuiApplication::setDesktopFileName(QStringLiteral(DRAVIK_APP_ID));
    UseUserLanguage();
    dravik::TFrmExpPib form(logRequested);
    form.show();
    return app.exec();
}
