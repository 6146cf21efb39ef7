// The workers a threaded Node program of the suite (filmrec, filmsim_speed) starts with its
// module: one less than the threads its --threads asks for (at least one), by default than the machine's cores,
// never more than the 24 chunks of the pair work can use. They must be ready before the program
// runs, which never returns to Node's event loop, where a worker started later would load.
var filmrecWorkers = (() => {
  const args = process.argv, at = args.indexOf("--threads");
  const asked = at >= 0 ? parseInt(args[at + 1], 10) : require("os").cpus().length;
  // At least one: a module with threads and no worker ready never starts (emscripten 3.1).
  return Math.max(1, Math.min(Number.isFinite(asked) ? asked : 1, 24) - 1);
})();
