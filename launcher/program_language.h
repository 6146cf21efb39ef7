#pragma once
#include <QCoreApplication>
#include <QString>

#include "text_marker.h"

// The window texts in the user's language: Tr marks a text for the catalogue (po/) and looks it
// up in the one UseUserLanguage installed.
inline QString Tr(const char* text) { return QCoreApplication::translate("", text); }

// Installs the catalogue of the first of the user's languages (LANGUAGE, LC_ALL, LC_MESSAGES,
// LANG) there is one for, and makes that language QLocale's default, so that the help and the
// numbers shown follow it; English when none matches. Called once the QApplication exists.
void UseUserLanguage();
