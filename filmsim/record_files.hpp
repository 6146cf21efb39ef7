#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

// A record file open for appending whole pieces; `size` is the length of what it holds whole,
// which is where a failed append cuts it back to.
struct RecordFile {
    int fd = -1;
    long long size = 0;
};

// Opens "energie.dat" and "film.dat" for writing. Both are opened (created when missing) and
// checked to be regular files before either is emptied, so a refused start leaves the records
// of an earlier run byte for byte; a file this call created is removed again when it refuses.
bool open_record_files(RecordFile& energy, RecordFile& film, std::string& error);

// Whether "energie.dat" and "film.dat" can be opened by open_record_files, found without
// creating, emptying or changing either: a start checks it before its windows open, so that a
// refusal comes first, and opens the records only once the windows exist.
bool record_files_usable(std::string& error);

// Appends `text` with one write where the platform allows. When the write fails (disk full, I/O
// error) the file is cut back to its previous size and the cause (an errno value) is returned in
// `cause`, so a file never ends inside a piece.
bool append_whole(RecordFile& f, const char* text, std::size_t n, int& cause);

// Cuts the file back to `size` bytes (a piece appended after it is taken back).
void cut_back(RecordFile& f, long long size);

void close_record_file(RecordFile& f);

// "film.dat" opened for playback; null, with the cause in `error`, when it cannot be read or is
// not a regular file (a directory would read as an empty film, a FIFO would block the start).
std::FILE* open_film_for_playback(std::string& error);
// The same for any record to read ("film.dat" or "energie.dat" of a film folder).
std::FILE* open_record_for_reading(const char* name, std::string& error);
