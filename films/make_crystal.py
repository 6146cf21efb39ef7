#!/usr/bin/env python3
"""Writes "nullage.dat" and the five set files of a square two-species crystal.

Nearest neighbours are always unlike ('g' where i + j is even, 'r' where odd), rows along x,
the body centred on the origin. Used to prepare the film folders; see films/README.md.
"""
import argparse
import os


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--cols", type=int, required=True)
    ap.add_argument("--rows", type=int, required=True)
    ap.add_argument("--spacing", type=float, default=1.109)
    ap.add_argument("--cut-corners", type=int, default=0,
                    help="atoms removed from each corner, along the bottom/top row")
    ap.add_argument("--box-margin", type=float, default=3.0)
    ap.add_argument("--min-box-half-width", type=float, default=10.0,
                    help="the Animation window's two labels overlap in a narrower box")
    ap.add_argument("--fix-bottom", action="store_true", help="bottom row in fixrand")
    ap.add_argument("--load-top", action="store_true", help="top row in lastrand")
    ap.add_argument("--shear-length", action="store_true",
                    help="length atoms top-right and bottom-left, so shear shows as elongation; with "
                         "--fix-bottom the bottom-left one is the first atom of the lowest row that moves")
    ap.add_argument("--out", default=".")
    a = ap.parse_args()

    d = a.spacing
    cut = set()
    for k in range(a.cut_corners):
        for (i, j) in ((k, 0), (a.cols - 1 - k, 0), (k, a.rows - 1), (a.cols - 1 - k, a.rows - 1)):
            cut.add((i, j))
    x0 = (a.cols - 1) * d / 2
    y0 = (a.rows - 1) * d / 2
    atoms = []  # (i, j, letter, x, y)
    for j in range(a.rows):
        for i in range(a.cols):
            if (i, j) in cut:
                continue
            atoms.append((i, j, "g" if (i + j) % 2 == 0 else "r", i * d - x0, j * d - y0))
    number = {(i, j): n + 1 for n, (i, j, _, _, _) in enumerate(atoms)}

    ci, cj = (a.cols - 1) // 2, (a.rows - 1) // 2
    cell = [number[(ci, cj)], number[(ci + 1, cj)], number[(ci + 1, cj + 1)], number[(ci, cj + 1)]]
    bottom = [number[(i, j)] for (i, j, *_ ) in atoms if j == 0]
    top = [number[(i, j)] for (i, j, *_ ) in atoms if j == a.rows - 1]
    if a.shear_length:
        lowest_moving = [number[(i, j)] for (i, j, *_ ) in atoms if j == 1]
        elong_a, elong_b = top[-1], (lowest_moving[0] if a.fix_bottom else bottom[0])
    else:
        left = [number[(i, j)] for (i, j, *_ ) in atoms if i == min(i2 for (i2, j2, *_ ) in atoms if j2 == cj) and j == cj]
        right = [number[(i, j)] for (i, j, *_ ) in atoms if i == max(i2 for (i2, j2, *_ ) in atoms if j2 == cj) and j == cj]
        elong_a, elong_b = right[0], left[0]
    # The engine holds at most 21 fixed and 60 loaded atoms.
    if a.fix_bottom and len(bottom) > 21:
        ap.error(f"the bottom row has {len(bottom)} atoms, more than the 21 a fixed edge can hold")
    if a.load_top and len(top) > 60:
        ap.error(f"the top row has {len(top)} atoms, more than the 60 a load edge can hold")
    bx = max(x0 + a.box_margin, a.min_box_half_width)
    # The labels stand 0.5 above the box top and the view reaches a sixth of the box above it:
    # a lower box cuts the top off the 18-pixel text.
    by = max(y0 + a.box_margin, 7.5)

    def write(name, text):
        with open(os.path.join(a.out, name), "w", newline="\n") as f:
            f.write(text)

    lines = [f"zelle {cell[0]} {cell[1]} {cell[2]} {cell[3]} {cell[0]} 0",
             f"dehnung {elong_a} {elong_b}",
             f"box {-bx:.3f} {bx:.3f} {-by:.3f} {by:.3f}",
             "nr typ"]
    lines += [f"{n + 1} {t} {x:.6f} {y:.6f}" for n, (_, _, t, x, y) in enumerate(atoms)]
    write("nullage.dat", "\n".join(lines) + "\n")

    def set_file(name, label, entries):
        write(name, label + "".join(f"\n{e}" for e in entries))

    set_file("fixrand.dat", "fix rand", bottom if a.fix_bottom else [])
    set_file("lastrand.dat", "last rand", top if a.load_top else [])
    set_file("dehnrand.dat", "dehn rand", [])
    set_file("subsys.dat", "sub sys", [])
    set_file("lager.dat", "gleit lager atome", [])


if __name__ == "__main__":
    main()
