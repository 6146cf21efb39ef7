"""filmexport on a short recorded film: ASE reads the raw XYZ back frame by frame as film.dat
holds it, the CSV carries energie.dat under a header with units, and damaged input is refused
with a message naming the file and line while the outputs stay as they were. On each prepared
film, recorded from its recipe, the default export holds the body as the Animation window
draws it, inside the cell in every frame, and filmcheck finds the figures its recipe checks."""
import csv
import glob
import os
import shutil
import subprocess
import tempfile
import unittest

import ase.io
import numpy as np

FILMEXPORT = os.environ["FILMEXPORT"]
FILMREC = os.environ["FILMREC"]
FILMCHECK = os.environ["FILMCHECK"]
FILM_SOURCE = os.environ["FILM_SOURCE"]
FILMS_SOURCE = os.path.dirname(FILM_SOURCE)
PREPARED_FILMS = ["quenby", "tovik", "marlo", "sadrel", "pembly"]
FRAMES = 25


def read_film(folder, atoms):
    """Frames of film.dat as (time, step, [(x, y, letter)], tail)."""
    with open(os.path.join(folder, "film.dat")) as f:
        lines = f.read().splitlines()
    frames = []
    for start in range(0, len(lines), atoms + 2):
        head = lines[start].split()
        rows = [line.split() for line in lines[start + 1:start + 1 + atoms]]
        tail = [float(v) for v in lines[start + 1 + atoms].split()]
        frames.append((float(head[0]), int(head[1]), [(float(x), float(y), c) for x, y, c in rows], tail))
    return frames


def first_frame(folder, atoms):
    """The first frame of film.dat as ([(x, y)], tail)."""
    with open(os.path.join(folder, "film.dat")) as f:
        lines = [next(f) for _ in range(atoms + 2)]
    return [tuple(float(v) for v in line.split()[:2]) for line in lines[1:-1]], [float(v) for v in lines[-1].split()]


def window_positions(rows, tail):
    """Where the Animation window draws the atoms, relative to the middle of the view: the
    centre of mass taken out, then turned by -rotation * 180 / 3.14159 degrees."""
    angle = -tail[8] * np.pi / 3.14159
    shifted = np.array(rows) - [tail[9], tail[10]]
    turn = np.array([[np.cos(angle), -np.sin(angle)], [np.sin(angle), np.cos(angle)]])
    return shifted @ turn.T


def energy_lines(folder):
    with open(os.path.join(folder, "energie.dat")) as f:
        return [[float(v) for v in line.split()] for line in f]


class FilmExportTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.film = os.path.join(cls.tmp.name, "film")
        os.mkdir(cls.film)
        for path in glob.glob(os.path.join(FILM_SOURCE, "*.dat")):
            shutil.copy(path, cls.film)
        # A loaded, heated start so that temperature, load and positions all change from frame to frame.
        script = os.path.join(cls.tmp.name, "script.txt")
        with open(script, "w") as f:
            f.write("0 c\n5 p\n10 h\n")
        subprocess.run([FILMREC, "--dir", cls.film, "--frames", str(FRAMES), "--seed", "3", "--script", script],
                       check=True, stdout=subprocess.DEVNULL)
        with open(os.path.join(cls.film, "nullage.dat")) as f:
            cls.box = [float(v) for v in f.read().split()[11:15]]
            cls.atoms = sum(1 for line in open(os.path.join(cls.film, "nullage.dat")) if line[:1].isdigit())

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def export(self, *args):
        return subprocess.run([FILMEXPORT, *args], capture_output=True, text=True, timeout=60)

    def test_ase_reads_every_frame_as_recorded(self):
        out = os.path.join(self.tmp.name, "film.xyz")
        result = self.export("--raw", "--xyz", out, self.film)
        self.assertEqual(result.returncode, 0, result.stderr)
        frames = read_film(self.film, self.atoms)
        energy = energy_lines(self.film)
        self.assertEqual(len(frames), FRAMES)
        read = ase.io.read(out, index=":")
        self.assertEqual(len(read), FRAMES)
        # The fixture's box does not start at the origin, where readers put the cell's corner.
        self.assertLess(self.box[0], 0)
        self.assertLess(self.box[2], 0)
        temperatures, loads = set(), set()
        for atoms, (time, step, rows, tail), line in zip(read, frames, energy):
            self.assertEqual(len(atoms), self.atoms)
            letters = [c for _, _, c in rows]
            self.assertEqual(list(atoms.arrays["farbe"]), letters)
            self.assertEqual(atoms.get_chemical_symbols(), ["S" if c == "g" else "O" for c in letters])
            # The recorded positions, moved by the cell's lower corner that the header gives.
            corner = [float(v) for v in np.atleast_1d(atoms.info["cell_corner"])]
            np.testing.assert_allclose(atoms.positions[:, :2] + corner, [(x, y) for x, y, _ in rows], atol=1e-9)
            np.testing.assert_array_equal(atoms.positions[:, 2], 0)
            # Every atom lies in the cell as ASE reads it, and the cell holds the box.
            scaled = atoms.get_scaled_positions(wrap=False)[:, :2]
            self.assertTrue(((scaled > 0) & (scaled < 1)).all(), f"step {step}")
            lengths = atoms.cell.lengths()
            self.assertLessEqual(corner[0], self.box[0])
            self.assertLessEqual(corner[1], self.box[2])
            self.assertGreaterEqual(corner[0] + lengths[0], self.box[1])
            self.assertGreaterEqual(corner[1] + lengths[1], self.box[3])
            self.assertEqual(lengths[2], 1)
            self.assertEqual(atoms.info["step"], step)
            self.assertAlmostEqual(atoms.info["time"], time, places=9)
            self.assertAlmostEqual(atoms.info["temperature"], line[7], places=9)
            self.assertAlmostEqual(atoms.info["reduced_temperature"], line[4] / self.atoms, places=12)
            self.assertAlmostEqual(atoms.info["load"], tail[5], places=9)
            self.assertEqual(atoms.info["units"], "pos:sigma0 time:tau0 temperature:K "
                                                  "reduced_temperature:m0*sigma0^2/tau0^2/atom load:eps0/sigma0")
            temperatures.add(atoms.info["temperature"])
            loads.add(atoms.info["load"])
            self.assertFalse(atoms.pbc.any())
        # The fixture must exercise what is checked: values that differ between frames.
        self.assertGreater(len(temperatures), 1)
        self.assertGreater(len(loads), 1)
        self.assertEqual(read[-1].info["step"], FRAMES * 20)

    def test_raw_cell_holds_a_body_that_leaves_its_box(self):
        # In a long film the body drifts out of its box: one atom of one frame far beyond two of
        # the box's edges. The raw export's one cell holds it, one sigma0 inside, in every frame.
        frame = self.atoms + 2

        def drifted(lines):
            lines[10 * frame + 1] = f"{self.box[1] + 5:f}\t{self.box[2] - 3:f}\tg\n"
            return lines

        folder = self.damaged_copy("film.dat", drifted)
        out = os.path.join(folder, "drifted.xyz")
        result = self.export("--raw", "--xyz", out, folder)
        self.assertEqual(result.returncode, 0, result.stderr)
        read = ase.io.read(out, index=":")
        self.assertEqual(len(read), FRAMES)
        for k, atoms in enumerate(read):
            corner = [float(v) for v in np.atleast_1d(atoms.info["cell_corner"])]
            self.assertEqual(corner[0], self.box[0])
            self.assertAlmostEqual(corner[1], self.box[2] - 4, places=9)
            np.testing.assert_allclose(atoms.cell.lengths()[:2],
                                       [self.box[1] + 6 - self.box[0], self.box[3] - self.box[2] + 4], atol=1e-9)
            scaled = atoms.get_scaled_positions(wrap=False)[:, :2]
            self.assertTrue(((scaled > 0) & (scaled < 1)).all(), f"frame {k}")
        np.testing.assert_allclose(read[10].positions[0, :2] + corner, [self.box[1] + 5, self.box[2] - 3], atol=1e-9)

    def test_csv_has_named_columns_with_units_and_every_line(self):
        out = os.path.join(self.tmp.name, "energie.csv")
        result = self.export("--csv", out, self.film)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(out, newline="") as f:
            rows = list(csv.reader(f))
        names = [h.split(" [")[0] for h in rows[0]]
        self.assertEqual(names, ["sim_time", "ekin_total", "ekin_total_mean", "ekin", "ekin_mean", "ekin_sub",
                                 "ekin_sub_mean", "temperature", "epot", "epot_mean", "epot_sub", "epot_sub_mean",
                                 "load_mean", "elong_mean", "work", "angle_mean", "reduced_temperature"])
        units = dict(zip(names, (h.split(" [")[1].rstrip("]") for h in rows[0])))
        self.assertEqual((units["sim_time"], units["temperature"], units["epot"], units["load_mean"],
                          units["angle_mean"], units["reduced_temperature"]),
                         ("tau0", "K", "eps0", "eps0/sigma0", "deg", "m0*sigma0^2/tau0^2 per atom"))
        # The reduced temperature is a kinetic energy per atom, in the kinetic energies' unit.
        self.assertEqual(units["ekin_mean"], "m0*sigma0^2/tau0^2")
        values = [[float(v) for v in row] for row in rows[1:]]
        self.assertEqual([row[:16] for row in values], energy_lines(self.film))
        # The thermostat's target of parameter.dat is in these units: the thermal kinetic energy per atom.
        for row in values:
            self.assertAlmostEqual(row[16], row[4] / self.atoms, places=12)

    def damaged_copy(self, name, change):
        folder = tempfile.mkdtemp(dir=self.tmp.name)
        for entry in os.listdir(self.film):
            shutil.copy(os.path.join(self.film, entry), folder)
        path = os.path.join(folder, name)
        if change is None:
            os.remove(path)
        elif change == "folder":
            os.remove(path)
            os.mkdir(path)
        else:
            with open(path) as f:
                lines = f.read().splitlines(keepends=True)
            with open(path, "w") as f:
                f.write("".join(change(lines)))
        return folder

    def test_damaged_input_is_named_and_leaves_outputs_alone(self):
        frame = self.atoms + 2

        def bad_value(lines):
            lines[4] = "1.0\tnan\tg\n"
            return lines

        # A film damaged in its first frame has no whole frame to export. (Damage of the energy
        # log after whole frames ends the film early, as every reader does it: films.
        # ShortMarloFilm.EveryReaderEndsADamagedFilmAtTheSameFrame.)
        cases = [
            ("film.dat", lambda lines: lines[:7], "film.dat: line 8 (frame 1): the frame is cut off"),
            ("film.dat", bad_value, "film.dat: line 5 (frame 1): x and y of atom 4 are not"),
            ("film.dat", lambda lines: [], "film.dat: line 1 (frame 1): the film ends here, but"),
            ("film.dat", "folder", "film.dat: is a directory, not a regular file"),
            ("energie.dat", lambda lines: ["0.4 1 2\n"] + lines[1:], "energie.dat: line 1: the line is not 16 finite"),
            ("nullage.dat", None, "nullage.dat: cannot be opened"),
            ("nullage.dat", lambda lines: lines[:2], "nullage.dat: line 2: ends before a label word"),
        ]
        outputs = tempfile.mkdtemp(dir=self.tmp.name)
        xyz, csv_path = os.path.join(outputs, "film.xyz"), os.path.join(outputs, "energie.csv")
        for name, change, message in cases:
            with self.subTest(file=name, message=message):
                for path in (xyz, csv_path):
                    with open(path, "w") as f:
                        f.write("older export\n")
                folder = self.damaged_copy(name, change)
                result = self.export("--xyz", xyz, "--csv", csv_path, folder)
                self.assertEqual(result.returncode, 1)
                self.assertIn(os.path.join(folder, message), result.stderr)
                for path in (xyz, csv_path):
                    with open(path) as f:
                        self.assertEqual(f.read(), "older export\n")
                self.assertEqual(sorted(os.listdir(outputs)), ["energie.csv", "film.xyz"])

    def csv_rows(self, path):
        with open(path, newline="") as f:
            return [[float(v) for v in row] for row in list(csv.reader(f))[1:]]

    def test_a_recording_killed_between_its_two_appends_exports_its_whole_frames(self):
        # The energy line of a frame goes first: a kill before its frame leaves the log one line
        # ahead, and that line, which playback never shows, is left out of both outputs with a
        # word, also when the CSV is the only output.
        folder = self.damaged_copy("energie.dat", lambda lines: lines + ["9" * 8 + " 0" * 15 + "\n"])
        xyz, csv_path = os.path.join(folder, "killed.xyz"), os.path.join(folder, "killed.csv")
        for args in (["--xyz", xyz, "--csv", csv_path], ["--csv", csv_path]):
            with self.subTest(args=args):
                result = self.export(*args, folder)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stderr.count(f"energie.dat: line {FRAMES + 1} has no frame in"), 1,
                                 result.stderr)
                rows = self.csv_rows(csv_path)
                self.assertEqual([row[:16] for row in rows], energy_lines(self.film))
                self.assertEqual(len(ase.io.read(xyz, index=":")), FRAMES)

    def test_a_film_that_ends_early_exports_its_whole_frames(self):
        # A kill inside a frame's append cuts the film in its last frame, after that frame's
        # energy line; damage after whole frames ends the film early too. The export holds the
        # whole frames and their lines, as playback shows them, names the film's line and the
        # cause, and ends with status 3.
        frame = self.atoms + 2

        def bad_value(lines):
            lines[2 * frame + 4] = "1.0\tnan\tg\n"
            return lines

        cases = [
            (lambda lines: lines[:(FRAMES - 1) * frame + 7], FRAMES - 1,
             f"film.dat: line {(FRAMES - 1) * frame + 8} (frame {FRAMES}): the frame is cut off at the end of the film"),
            (bad_value, 2, f"film.dat: line {2 * frame + 5} (frame 3): x and y of atom 4 are not two finite numbers"),
        ]
        energy = energy_lines(self.film)
        for change, whole, cause in cases:
            folder = self.damaged_copy("film.dat", change)
            xyz, csv_path = os.path.join(folder, "early.xyz"), os.path.join(folder, "early.csv")
            for args in (["--xyz", xyz, "--csv", csv_path], ["--raw", "--xyz", xyz], ["--csv", csv_path]):
                with self.subTest(cause=cause, args=args):
                    for path in (xyz, csv_path):
                        if os.path.exists(path):
                            os.remove(path)
                    result = self.export(*args, folder)
                    self.assertEqual(result.returncode, 3, result.stderr)
                    self.assertIn(os.path.join(folder, cause) + "; the film ends early, and the export holds its "
                                  f"{whole} whole frames", result.stderr)
                    if "--xyz" in args:
                        read = ase.io.read(xyz, index=":")
                        self.assertEqual([a.info["step"] for a in read], [20 * (k + 1) for k in range(whole)])
                    if "--csv" in args:
                        self.assertEqual([row[:16] for row in self.csv_rows(csv_path)], energy[:whole])

    def test_outputs_are_regular_files_put_in_place_together(self):
        outputs = tempfile.mkdtemp(dir=self.tmp.name)
        xyz, csv_path = os.path.join(outputs, "film.xyz"), os.path.join(outputs, "energie.csv")
        fifo, link = os.path.join(outputs, "fifo"), os.path.join(outputs, "link.xyz")
        os.mkfifo(fifo)
        with open(xyz, "w") as f:
            f.write("older export\n")
        os.symlink(xyz, link)
        cases = [
            (["--xyz", xyz, "--csv", fifo], fifo + ": is a FIFO, not a regular file"),
            (["--xyz", link, "--csv", csv_path], link + ": is a symbolic link, not a regular file"),
            (["--xyz", outputs, "--csv", csv_path], outputs + ": is a folder, not a regular file"),
            (["--xyz", xyz, "--csv", xyz], xyz + ": is also the --xyz output"),
            (["--xyz", xyz, "--csv", os.path.join(outputs, ".", "film.xyz")], "is also the --xyz output"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                result = self.export(*args, self.film)
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, result.stderr)
                with open(xyz) as f:
                    self.assertEqual(f.read(), "older export\n")
                self.assertTrue(os.path.islink(link))
                self.assertEqual(sorted(os.listdir(outputs)), ["fifo", "film.xyz", "link.xyz"])

    def test_temporary_files_of_a_killed_export_are_removed_by_the_next(self):
        import fcntl
        outputs = tempfile.mkdtemp(dir=self.tmp.name)
        xyz = os.path.join(outputs, "film.xyz")
        stale, live = xyz + ".exporting-AbC123", xyz + ".exporting-XyZ789"
        for path in (stale, live):
            with open(path, "w") as f:
                f.write("half an export\n")
        # One still locked stands for an export that is running now: it stays.
        with open(live) as held:
            fcntl.flock(held, fcntl.LOCK_EX)
            result = self.export("--xyz", xyz, self.film)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(sorted(os.listdir(outputs)), sorted(["film.xyz", os.path.basename(live)]))

    def test_refuses_bad_calls(self):
        missing = os.path.join(self.tmp.name, "no-such-folder")
        energy = os.path.join(self.film, "energie.dat")
        with open(energy) as f:
            before = f.read()
        for args, message in [
            (["--xyz", "x.xyz", missing], missing + ": is not a folder"),
            (["--csv", energy, self.film], energy + ": is an input"),
            ([self.film], "usage: filmexport"),
            (["--xyz", "x.xyz", "--bogus", self.film], "usage: filmexport"),
            (["--xyz", os.path.join(missing, "x.xyz"), self.film], os.path.join(missing, "x.xyz") + ": cannot be written"),
        ]:
            with self.subTest(args=args):
                result = self.export(*args)
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, result.stderr)
        with open(energy) as f:
            self.assertEqual(f.read(), before)


class PreparedFilmTest(unittest.TestCase):
    """Each prepared film, recorded from its recipe as the package's films are: it reaches the
    figures its recipe checks, and the export holds it as shown."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.frames = {}
        for name in PREPARED_FILMS:
            folder = os.path.join(cls.tmp.name, name)
            os.mkdir(folder)
            for path in glob.glob(os.path.join(FILMS_SOURCE, name, "*.dat")):
                shutil.copy(path, folder)
            with open(os.path.join(FILMS_SOURCE, name, "recipe")) as f:
                recipe = dict(line.split()[:2] for line in f if line.split()[:1] in (["seed"], ["frames"]))
            subprocess.run([FILMREC, "--dir", folder, "--seed", recipe["seed"], "--frames", recipe["frames"], "--script",
                            os.path.join(FILMS_SOURCE, name, "script.txt")],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            cls.frames[name] = int(recipe["frames"])

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_every_film_reaches_the_figures_its_recipe_checks(self):
        for name in PREPARED_FILMS:
            with self.subTest(film=name):
                result = subprocess.run([FILMCHECK, "--recipe", os.path.join(FILMS_SOURCE, name, "recipe"),
                                         os.path.join(self.tmp.name, name)], capture_output=True, text=True, timeout=600)
                # The failing checks' lines name each figure and its value.
                failed = [line for line in result.stdout.splitlines() if line.startswith("FAILED")]
                self.assertEqual((result.returncode, failed), (0, []), result.stderr)

    def test_every_atom_inside_the_cell_as_the_window_shows_it(self):
        for name in PREPARED_FILMS:
            with self.subTest(film=name):
                folder = os.path.join(self.tmp.name, name)
                out = os.path.join(self.tmp.name, name + ".xyz")
                result = subprocess.run([FILMEXPORT, "--xyz", out, folder], capture_output=True, text=True,
                                        timeout=600)
                self.assertEqual(result.returncode, 0, result.stderr)
                count = 0
                for atoms in ase.io.iread(out, index=":"):
                    if count == 0:
                        cell = atoms.cell.lengths()
                        rows, tail = first_frame(folder, len(atoms))
                        np.testing.assert_allclose(atoms.positions[:, :2] - cell[:2] / 2,
                                                   window_positions(rows, tail), atol=1e-9)
                    # One cell for the whole film, holding every atom of every frame.
                    np.testing.assert_array_equal(atoms.cell.lengths(), cell)
                    xy = atoms.positions[:, :2]
                    self.assertTrue(((xy > 0) & (xy < cell[:2])).all(), f"frame {count}")
                    # Atoms of equal mass: their mean is the centre of mass, at the middle of the cell.
                    np.testing.assert_allclose(xy.mean(axis=0), cell[:2] / 2, atol=1e-4)
                    count += 1
                self.assertEqual(count, self.frames[name])
                os.remove(out)


if __name__ == "__main__":
    unittest.main()
