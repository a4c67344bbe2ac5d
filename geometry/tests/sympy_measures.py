"""Compares the measures `mathloom-cli geo eval` shows for 200 random
constructions with SymPy's exact geometry: every exact text must equal
SymPy's exact value, and every decimal text must agree with it to the
places shown. Usage: sympy_measures.py MATHLOOM_CLI"""
import json
import random
import subprocess
import sys
import tempfile

import sympy as sp
from sympy.geometry import Circle, Point, Polygon, Segment

COUNT = 200


def coordinate(rng):
    step = rng.choice([1, sp.Rational(1, 2), sp.Rational(1, 4), sp.Rational(1, 10), sp.Rational(1, 5)])
    return step * rng.randint(-30, 30)


def parse_text(text):
    """Our shown text as a SymPy number: 3√2/2, −√5, 9π, 2√5π/3."""
    t = text.replace("\u2212", "-")
    has_pi = "\u03c0" in t
    t = t.replace("\u03c0", "")
    num, _, den = t.partition("/")
    if "\u221a" in num:
        outside, _, root = num.partition("\u221a")
        outside = {"": 1, "-": -1}.get(outside, outside)
        value = sp.Integer(outside) * sp.sqrt(sp.Integer(root))
    else:
        value = sp.Integer(num)
    if den:
        value = value / sp.Integer(den)
    return value * sp.pi if has_pi else value


def construction(rng, k):
    """Objects of one construction, ids prefixed by k, and the exact truth of each measure."""
    pts = {}
    objects = []

    def point(name):
        while True:
            p = Point(coordinate(rng), coordinate(rng))
            if all(p != q for q in pts.values()):
                break
        pid = f"{k}{name}"
        pts[pid] = p
        objects.append({"id": pid, "kind": "point", "name": name, "x": float(p.x), "y": float(p.y)})
        return pid

    a, b, c, d = (point(n) for n in "ABCD")
    truth = {}
    objects.append({"id": f"{k}s", "kind": "segment", "name": "s", "a": a, "b": b})
    truth[(f"{k}s", "length")] = Segment(pts[a], pts[b]).length
    tri = Polygon(pts[a], pts[b], pts[c])
    if isinstance(tri, Polygon):
        objects.append({"id": f"{k}t", "kind": "polygon", "name": "t", "pts": [a, b, c]})
        truth[(f"{k}t", "area")] = abs(tri.area)
        truth[(f"{k}t", "perimeter")] = tri.perimeter
        for corner, (p, v, q) in enumerate([(b, a, c), (a, b, c), (a, c, b)]):
            aid = f"{k}g{corner}"
            objects.append({"id": aid, "kind": "angle", "name": "g", "a": p, "vertex": v, "c": q,
                            "props": {"angleForm": rng.choice(["trig", "degree"])}})
            truth[(aid, "angle")] = (pts[p], pts[v], pts[q])
    circle = Circle(pts[c], Segment(pts[c], pts[d]).length)
    objects.append({"id": f"{k}k", "kind": "circle", "name": "k", "center": c, "through": d})
    truth[(f"{k}k", "radius")] = circle.radius
    truth[(f"{k}k", "diameter")] = 2 * circle.radius
    truth[(f"{k}k", "area")] = circle.area
    truth[(f"{k}k", "circumference")] = circle.circumference
    objects.append({"id": f"{k}m", "kind": "midpoint", "name": "M", "a": a, "b": d})
    objects.append({"id": f"{k}sm", "kind": "segment", "name": "u", "a": f"{k}m", "b": c})
    truth[(f"{k}sm", "length")] = Segment(pts[a].midpoint(pts[d]), pts[c]).length
    return objects, truth


def check_angle(m, corner):
    p, v, q = corner
    u, w = p - v, q - v
    dot = u.x * w.x + u.y * w.y
    cross = abs(u.x * w.y - u.y * w.x)
    exact = sp.acos(dot / (sp.sqrt(u.x**2 + u.y**2) * sp.sqrt(w.x**2 + w.y**2)))
    text = m["text"]
    if text.startswith("tan\u207b\u00b9"):
        t = parse_text(text[len("tan\u207b\u00b9"):].strip("()"))
        return sp.simplify(t - cross / dot) == 0, exact
    if text.startswith("cos\u207b\u00b9"):
        t = parse_text(text[len("cos\u207b\u00b9"):].strip("()"))
        return sp.simplify(t - dot / (sp.sqrt(u.x**2 + u.y**2) * sp.sqrt(w.x**2 + w.y**2))) == 0, exact
    degrees = float(text.rstrip("\u00b0").replace("\u2212", "-"))
    return abs(degrees - float(exact * 180 / sp.pi)) <= 0.5 * 10 ** -2 + 1e-9, exact


def main():
    cli = sys.argv[1]
    rng = random.Random(20270105)
    objects, truth = [], {}
    for k in range(COUNT):
        o, t = construction(rng, f"c{k}_")
        objects += o
        truth.update(t)
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
        json.dump(objects, f)
    out = subprocess.run([cli, "geo", "eval", f.name], capture_output=True, text=True, check=True).stdout
    failures, exact_texts, decimal_texts = [], 0, 0
    for line in out.splitlines():
        row = json.loads(line)
        for m in row.get("measures", []):
            key = (row["id"], m["name"])
            if key not in truth:
                continue
            if m["kind"] == "angle":
                ok, _ = check_angle(m, truth[key])
                exact_texts += not m["approx"]
                decimal_texts += m["approx"]
            elif m["approx"]:
                decimal_texts += 1
                ok = abs(float(m["text"]) - float(truth[key])) <= 0.005 + 1e-9
            else:
                exact_texts += 1
                ok = sp.simplify(parse_text(m["text"]) - truth[key]) == 0
            if not ok:
                failures.append(f"{key}: shown {m['text']}, SymPy {truth[key]}")
    missing = [key for key in truth if key not in {(json.loads(l)["id"], m["name"]) for l in out.splitlines()
                                                   for m in json.loads(l).get("measures", [])}]
    if missing:
        failures.append(f"{len(missing)} measures missing, e.g. {missing[:3]}")
    print(f"{exact_texts} exact texts and {decimal_texts} decimal texts checked against SymPy")
    if failures:
        print("\n".join(failures[:20]), file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
