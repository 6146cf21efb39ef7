#pragma once
#include <string>

// Temporary outputs of the tools (".NAME.part-XXXXXX", "NAME.exporting-XXXXXX") are locked by
// the process that writes them for as long as it lives. One left behind by a process that was
// killed outright is then told from one still being written by a live process: its lock is free.

// Takes the lock of a temporary file or folder just made; the descriptor stays open (and the
// lock held) until the process ends or close_temporary_lock is called. -1 when it cannot.
int lock_temporary(const char* path);
void close_temporary_lock(int& fd);

// Removes, in `folder`, every entry whose name is `prefix` followed by six characters (the
// mkstemp suffix) and whose lock is free; a folder is removed with the files in it.
void remove_stale_temporaries(const std::string& folder, const std::string& prefix);

// The folder and the last name of an output's path, from which its temporary names are made.
std::string folder_of(const std::string& path);
std::string base_of(const std::string& path);
