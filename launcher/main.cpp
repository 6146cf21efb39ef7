#include "film_window.h"
#include "program_look.h"

#include <QApplication>
#include <QDir>

namespace {

// Started from a desktop menu the working directory is anywhere; an installed launcher then
// turns to the film folder installed beside its program.
void FindFilmFolder()
{
    for (const char* film : {"quenby", "tovik", "marlo", "sadrel", "pembly"})
        if (QDir(QLatin1String(film)).exists())
            return;
    const QDir installed(QApplication::applicationDirPath() + QStringLiteral("/" INSTALLED_FILM_FOLDER));
    if (installed.exists())
        QDir::setCurrent(installed.canonicalPath());
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.setWindowIcon(ProgramIcon());
    FindFilmFolder();
    TForm1 Form1;
    Form1.show();
    return app.exec();
}
