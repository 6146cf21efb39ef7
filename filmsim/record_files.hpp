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

// One recording per film folder at a time: every writer of records takes the lock of the
// folder's records (the file ".records.lock" there) before it opens a record, and holds it
// until it ends. The file names the holder ("PID PROGRAM"), so that a writer refused can say who
// records. The kernel drops the lock of a process that ends in any way, so a lock left by a
// killed process never blocks. Under Node, which has no file locks, the holder being a live
// process is the lock.
struct RecordsLock {
    int fd = -1;
};

// Takes the lock of the records of `folder` for `program`. False when another writer holds it,
// with `error` naming the folder and the program holding it, or when it cannot be taken.
bool lock_records(const std::string& folder, const char* program, RecordsLock& lock, std::string& error);
// Gives the lock up (the process's end does the same).
void unlock_records(RecordsLock& lock);
// Whether a live writer holds the records of `folder` now, found without taking the lock: a
// record that ends inside a frame is then still being written, not cut off.
bool records_being_written(const std::string& folder);

// A whole recording made in `scratch` (a folder inside `folder`) put in the place of the
// folder's records in one step that a kill cannot split: the scratch folder is renamed to
// ".records-new" in the folder, which replaces the film, and only then its two records move to
// their places one by one. Readers take a record still in ".records-new" before the one in the
// folder, so they read the old pair until the rename and the new pair after it. The caller
// holds the folder's lock.
bool replace_records(const std::string& folder, const std::string& scratch, std::string& error);
// Puts in place what a replacement that was ended between its steps left in ".records-new";
// every writer does it, holding the lock, before it writes records in the folder.
bool finish_replacement(const std::string& folder, std::string& error);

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

// "film.dat" and "energie.dat" of `folder` opened to read, as the records of one recording (a
// replacement that happens meanwhile is noticed, and both are opened again). Null, with the
// cause in `error`, when a record cannot be read or is not a regular file (a directory would
// read as an empty film, a FIFO would block the start). Without `log_needed` a folder with no
// "energie.dat" gives the film alone (`energy` null). Names in messages are the folder's
// ("film.dat" for the working folder ".").
bool open_recording(const std::string& folder, bool log_needed, std::FILE*& film, std::FILE*& energy,
                    std::string& error);
// The name a message gives a record of `folder`.
std::string record_name(const std::string& folder, const char* record);
