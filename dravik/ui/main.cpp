#include "main_window.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Any argument switches the log on; counted before Qt takes its own
    // options out of the command line.
    const bool logRequested = argc > 1;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dravik"));
    dravik::TFrmExpPib form(logRequested);
    form.show();
    return app.exec();
}
