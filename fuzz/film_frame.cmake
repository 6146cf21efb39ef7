# The playback reader of "film.dat" under libFuzzer. Included by this folder's CMakeLists.txt,
# which builds with clang and the sanitizers. The reader's own sources are compiled into the
# target, so that libFuzzer's coverage reaches them whatever flags the engine library has.
set(filmsim_dir ${CMAKE_CURRENT_LIST_DIR}/../filmsim)
add_executable(film_frame_fuzz
  ${CMAKE_CURRENT_LIST_DIR}/film_frame_fuzz.cpp
  ${filmsim_dir}/records.cpp
  ${filmsim_dir}/record_files.cpp
)
target_include_directories(film_frame_fuzz PRIVATE ${filmsim_dir})
target_compile_features(film_frame_fuzz PRIVATE cxx_std_20)
target_compile_options(film_frame_fuzz PRIVATE -fsanitize=fuzzer)
target_link_options(film_frame_fuzz PRIVATE -fsanitize=fuzzer)

# New inputs and any crash go to the build tree; the seeds in corpus/film_frame are only read.
set(film_frame_work ${CMAKE_CURRENT_BINARY_DIR}/film_frame)
file(MAKE_DIRECTORY ${film_frame_work}/corpus ${film_frame_work}/artifacts)
add_test(NAME fuzz.film_frame
  COMMAND film_frame_fuzz -max_total_time=20 -timeout=10 -rss_limit_mb=2048
          -artifact_prefix=${film_frame_work}/artifacts/
          ${film_frame_work}/corpus ${CMAKE_CURRENT_LIST_DIR}/corpus/film_frame
  WORKING_DIRECTORY ${film_frame_work})
set_tests_properties(fuzz.film_frame PROPERTIES LABELS fuzz TIMEOUT 120)
