#pragma once
#include <string>

// The texts users read, in their language: _() looks a text up in the suite's catalogue (po/),
// N_() only marks one that is looked up where it is shown. Include this in .cpp files only:
// the macros must not meet a test framework's own `_`.
const char* message_text(const char* english);
#define _(text) message_text(text)
#define N_(text) text

// printf-style text from a format that is looked up first. Numbers keep the decimal point in
// every language: no program here sets LC_NUMERIC, so messages read like the files they name.
std::string message(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Chooses the catalogue from LANGUAGE, LC_ALL, LC_MESSAGES and LANG (English when none has
// one): the build tree's for a program run from it, the installed one otherwise. Only the
// messages' category is taken from the environment, never LC_NUMERIC, so every file written
// stays the same in every locale. Called once, first thing in main.
void use_message_language();
