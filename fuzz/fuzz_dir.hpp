#pragma once
#include <cstddef>
#include <cstdint>

// The readers take fixed file names in the working directory: each fuzz target works in a
// fresh temporary folder of its own, made on the first call.
void enter_fuzz_dir();

// Writes `size` bytes to `file_name` in that folder.
void write_fuzz_file(const char* file_name, const std::uint8_t* data, std::size_t size);
