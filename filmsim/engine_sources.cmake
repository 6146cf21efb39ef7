# The engine's sources, relative to filmsim/: one list for its native builds and for the
# WebAssembly one (web/).
set(engine_sources
  text_scanner.cpp
  parameters.cpp
  lattice.cpp
  arc_cosine.cpp
  worker_pool.cpp
  usable_cores.cpp
  pair_forces.cpp
  integrator.cpp
  control.cpp
  observables.cpp
  records.cpp
  record_files.cpp
  temporary_files.cpp
  keys.cpp
  run.cpp
  cell_shear.cpp
)
