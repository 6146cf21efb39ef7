#pragma once

// Marks a text for the catalogue (po/) where it stands in a table; the window looks it up where
// it shows it (Tr), the web page through its own table.
constexpr const char* TrNoop(const char* text) { return text; }
