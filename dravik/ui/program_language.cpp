#include "program_language.h"

#include <QLocale>
#include <QTranslator>

#include <clocale>

void UseUserLanguage()
{
    // QApplication took every locale category from the environment; numbers the program writes
    // or reads with the C library keep the decimal point in every language.
    std::setlocale(LC_NUMERIC, "C");
    static QTranslator translator;
    for (const QString& language : QLocale::system().uiLanguages()) {
        const QLocale locale(language);
        if (locale.language() == QLocale::English) break;
        if (translator.load(locale, QStringLiteral("md2d-suite"), QStringLiteral("_"), QStringLiteral(":/i18n"))) {
            QCoreApplication::installTranslator(&translator);
            QLocale::setDefault(QLocale(locale.language()));
            return;
        }
    }
    QLocale::setDefault(QLocale(QLocale::English));
}
