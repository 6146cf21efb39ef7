# The model's sources, relative to dravik/: one list for the desktop program and for the
# WebAssembly build of the web page (web/).
set(dravik_model_sources
  model/random.cpp
  model/start_run.cpp
  model/time_step.cpp
  model/pressure.cpp
  model/settings.cpp
  model/log_line.cpp
)
