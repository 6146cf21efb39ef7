#include "film_window.h"
#include "program_look.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.setWindowIcon(ProgramIcon());
    TForm1 Form1;
    Form1.show();
    return app.exec();
}
