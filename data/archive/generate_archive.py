#!/usr/bin/env python3
"""Writes the archive materials (data/archive/materials.csv) with their 310 DATA percentages, and
the cited reference ranges the build's realism test checks (data/realism/).

Every percentage is relative to the template material "1212" (cold drawn, 150-200 HB), whose tables
are data/starter/template/*.csv. The reference figures are in reference.py, gathered into
cutting-data groups in groups.py: per family of operations and tool, the ranges ("anchors") of the
machining reference (machining-data.md; S1.. are its source keys, "Table n" its tables).

How DATA is made:
  1. DERIVATIONS below say which anchor each column of each template table is derived from (the
     turning speed at the row's depth of cut, the end-mill feed at the column's diameter, the drill
     speed for every row ...), with the factor of the derivation (a gun drill runs at 60-65 % of
     the drill speed, S31).
  2. Expanding a group's anchors over the template's rows and columns gives the cited range of
     every cell the reference covers: data/realism/ranges.csv.
  3. One install percentage scales a whole table, so for each coefficient group and tool kind the
     factor is fitted to all cited cells of its tables at once: inside every range where one
     factor can be (at the group's position between the tightest lower and upper bounds, so that
     harder groups sit lower in ranges they share), else the factor that misses the ranges by the
     least on both sides. Families without a figure follow the group's rules (groups.py).
  4. Pairs of groups whose order the machinability ratings fix (groups.ORDER) are put in order.
  5. A material takes its group's factors times its own correction (hardness, machinability
     rating, ...), written in its SOURCE and in data/realism/groups.csv.

Usage: generate_archive.py [--factors]   (--factors prints the factors of every group as markdown)
Python 3 standard library only; the output is deterministic.
"""
import csv
import io
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from reference import A, OPEN  # noqa: E402
from groups import GROUPS, ORDER, FEED_CLASS  # noqa: E402

DATA = os.path.dirname(HERE)
TEMPLATE = os.path.join(DATA, "starter", "template")

# ---------------------------------------------------------------------------------------------
# The template tables
# ---------------------------------------------------------------------------------------------


class Table:
    def __init__(self, op, tool):
        self.op, self.tool = op, tool
        self.rows = []       # (header text, header, [cells])
        self.columns = []    # column headers (operations 9, 10, 39)


def read_template():
    tables = {}
    for name in sorted(os.listdir(TEMPLATE)):
        if not name.endswith(".csv"):
            continue
        op, tool = name[:-4].split("-", 1)
        t = Table(int(op), tool.replace("_", " "))
        with open(os.path.join(TEMPLATE, name), encoding="utf-8") as fh:
            for line in fh:
                line = line.strip()
                if not line or line.startswith("#"):
                    continue
                f = line.split(",")
                if f[0] == "COLUMNS":
                    t.columns = [float(v) for v in f[1:]]
                elif f[0][0].isdigit():
                    t.rows.append((f[0], float(f[0]), [float(v) for v in f[1:]]))
        tables[(t.op, t.tool)] = t
    return tables


TABLES = read_template()

# How an install picks the percentages of a table (coefficient group, tool kind) and the raise of
# the NITRIDE and COBALT tools, as library/table/ArchiveScaling does.
KIND = {"HSS": 1, "CARBIDE": 2, "SPADE BLADE": 3, "OIL DRILL": 4, "CERAMIC": 5}
SPECIAL_GROUP = {29: (30, 3), 30: (31, 1), 31: (30, 1), 32: (29, 1), 33: (29, 1), 34: (28, 1), 35: (28, 2),
                 37: (30, 3), 38: (31, 1), 39: (31, 1)}
RAISE = {"COBALT": (1.15, 1.05), "NITRIDE": (1.2, 1.05)}


def coefficient(op, tool):
    return SPECIAL_GROUP.get(op, (op, KIND.get(tool, 1)))


def column_of(op, value, pair=1):
    """The column of a value: end mills in pairs (speed 2k - 1, feed 2k), others speed 1, the
    feed-like value (feed, passes, rate) 2."""
    if op in (9, 10):
        return 2 * pair - 1 if value == "speed" else 2 * pair
    return 1 if value == "speed" else 2


# ---------------------------------------------------------------------------------------------
# Which anchor each template column is derived from
# ---------------------------------------------------------------------------------------------


class D:
    """A derivation: the tables of an operation and its tools take a value from an anchor family,
    at x = the row header ("row"), the column header ("col"), a fixed x, or everywhere ("all");
    times a factor range."""

    def __init__(self, op, tools, value, family, x="row", mult=(1.0, 1.0), note="", anchor_tool=None):
        self.op, self.tools, self.value, self.family = op, tools, value, family
        self.x, self.mult, self.note, self.anchor_tool = x, mult, note, anchor_tool


HSS_CC = ("HSS", "CARBIDE")
DRILLS = ("HSS", "SPADE BLADE", "OIL DRILL")
S31 = (0.60, 0.65)        # Table 12 S31: depth/diameter 6, speed -35 to -40 %
S8 = (1 / 2, 2 / 3)       # Table 6 S8: reaming at 1/2 to 2/3 of the drilling speed
CC_TAP = (310 / 135, 350 / 115)   # carbide taps: the S12 carbide/HSS drilling ratios
DERIVATIONS = [
    D(1, HSS_CC, "speed", "turn", note="turning"), D(1, HSS_CC, "feed", "turnfeed"),
    D(18, HSS_CC, "speed", "turn", note="boring: nearest group turning"),
    D(18, HSS_CC, "feed", "turnfeed", note="boring: nearest group turning"),
    *[D(op, HSS_CC, "speed", "turn", x=.625, note="the heaviest turning cut") for op in (2, 3, 4, 5, 19)],
    D(4, HSS_CC, "passes", "passes", anchor_tool="*"),
    D(27, ("STANDARD",), "speed", "light", x="all", anchor_tool="HSS", note="burnishing: light-cut turning"),
    *[D(op, HSS_CC, "speed", "face") for op in (6, 7, 8)],
    *[D(op, HSS_CC, "feed", "facefeed") for op in (6, 7, 8)],
    D(23, HSS_CC, "speed", "face", x=.300, note="gear cutting: face milling at .300 in"),
    D(25, ("HSS",), "speed", "face", x=.040, note="gear shaving: face milling at .040 in"),
    D(9, HSS_CC, "speed", "em", x="all"), D(9, HSS_CC, "feed", "emfeed", x="col"),
    D(10, HSS_CC, "speed", "em", x="all", note="slotting: the end-mill speeds"),
    D(11, DRILLS, "speed", "drill", x="all", anchor_tool="HSS"), D(11, ("CARBIDE",), "speed", "drill", x="all"),
    D(11, DRILLS + ("CARBIDE",), "feed", "drillfeed", anchor_tool="*"),
    D(14, DRILLS, "speed", "drill", x="all", mult=S31, anchor_tool="HSS", note="gun drill: Table 12 S31 x 0.60-0.65"),
    D(14, ("CARBIDE",), "speed", "drill", x="all", mult=S31, note="gun drill: Table 12 S31 x 0.60-0.65"),
    D(14, DRILLS, "feed", "drillfeed", mult=(0.8, 0.8), anchor_tool="*", note="gun drill: Table 12 S31 feed x 0.8"),
    D(26, HSS_CC, "speed", "drill", x="all", note="counterboring: nearest group drilling"),
    D(26, HSS_CC, "feed", "drillfeed", anchor_tool="*", note="counterboring: nearest group drilling"),
    D(16, HSS_CC, "speed", "ream", x="all"),
    D(16, HSS_CC, "feed", "drillfeed", anchor_tool="*", note="reamer feeds: nearest group drilling"),
    D(17, HSS_CC, "speed", "drill", x="all", mult=S8, note="finish reaming: Table 6 S8 x 1/2-2/3 of drilling"),
    D(17, HSS_CC, "feed", "drillfeed", anchor_tool="*", note="reamer feeds: nearest group drilling"),
    D(20, ("HSS",), "speed", "tap", x="all"),
    D(20, ("CARBIDE",), "speed", "tap", x="all", mult=CC_TAP, anchor_tool="HSS",
      note="carbide taps: x S12 carbide/HSS drilling 2.3-3.0"),
    D(15, ("HSS",), "speed", "tap", x="all", note="thread dies: nearest group tapping"),
    D(21, ("HSS",), "speed", "tap", x="all", note="broaching: nearest group tapping"),
    D(21, ("CARBIDE",), "speed", "tap", x="all", mult=CC_TAP, anchor_tool="HSS",
      note="broaching: nearest group tapping, carbide x S12 carbide/HSS drilling 2.3-3.0"),
    D(32, ("STANDARD",), "speed", "sawspeed"), D(32, ("STANDARD",), "rate", "sawrate"),
]
# The NITRIDE and COBALT tables: the HSS ranges times the tool's raise.
for _d in list(DERIVATIONS):
    if "HSS" in _d.tools:
        for _tool, (_s, _f) in RAISE.items():
            if (_d.op, _tool) in TABLES:
                _k = _s if _d.value == "speed" else _f
                DERIVATIONS.append(D(_d.op, (_tool,), _d.value, _d.family, _d.x,
                                     (_d.mult[0] * _k, _d.mult[1] * _k),
                                     (_d.note + "; " if _d.note else "") + f"{_tool.lower()} raise x {_k:g}",
                                     _d.anchor_tool or "HSS"))

# ---------------------------------------------------------------------------------------------
# Expanding anchors into cited ranges of cells
# ---------------------------------------------------------------------------------------------

EPS = 1e-9


def lookup(anchors, xs):
    """The range the anchors give at x (xs: axis -> x): (lo, hi, own, cite) or None."""
    found = []
    points = {}
    for a in anchors:
        if a.x is None:
            found.append(a)
        elif a.x2 is not None:
            x = xs.get(a.axis)
            if x is not None and a.x - EPS <= x <= a.x2 + EPS:
                found.append(a)
        else:
            points.setdefault(a.axis, []).append(a)
    for axis, pts in points.items():
        x = xs.get(axis)
        if x is None:
            continue
        pts = sorted(pts, key=lambda a: a.x)
        for i, a in enumerate(pts):
            if abs(a.x - x) <= EPS * max(1, x):
                found.append(a)
                break
            if i + 1 < len(pts) and a.x < x < pts[i + 1].x:
                found += [a, pts[i + 1]]
                break
    if not found:
        return None
    cites = []
    for a in found:
        if a.cite not in cites:
            cites.append(a.cite)
    if len(cites) == 2:   # two points of one row: "Table 2 1212 ..., 0.040 in (S1)" and "..., 0.150 in (S1)"
        (p1, _, s1), (p2, _, s2) = (c.rpartition(", ") for c in cites)
        if p1 and p1 == p2:
            cites = [f"{p1}, {s1.split(' (')[0]} to {s2}"]
    return (min(a.lo for a in found), max(a.hi for a in found), any(a.own for a in found), "; ".join(cites))


def feed_at_depth(tool, depth):
    t = TABLES.get((1, tool))
    for _, h, cells in (t.rows if t else []):
        if abs(h - depth) < EPS:
            return cells[1]
    return None


def expand(g):
    """Every cited cell of a group: (op, tool, row text or "*", column header or "*" or "",
    value, lo, hi, own, cite)."""
    out = []
    for d in DERIVATIONS:
        for tool in d.tools:
            t = TABLES.get((d.op, tool))
            if t is None:
                continue
            atool = d.anchor_tool or tool
            anchors = g["anchors"].get((d.family, "*" if atool == "*" else atool))
            if not anchors:
                continue
            pairs = range(1, len(t.columns) + 1) if d.op in (9, 10) else [None]
            per_pair = []
            for pair in pairs:
                col = column_of(d.op, d.value, pair or 1)
                cells = []
                for text, h, values in t.rows:
                    if d.x == "row":
                        xs = {"depth": h, "dia": h, "tpi": h, "thick": h,
                              "feed": values[1] if d.op in (1, 18) else None}
                    elif d.x == "col":
                        xs = {"dia": t.columns[pair - 1]}
                    elif d.x == "all":
                        xs = {}
                    else:
                        xs = {"depth": d.x, "feed": feed_at_depth(tool, d.x)}
                    r = lookup(anchors, xs)
                    if r is None:
                        cells.append(None)
                        continue
                    lo, hi, own, cite = r
                    if d.note:
                        cite = f"{cite} ({d.note})"
                    cells.append((text, values[col - 1], lo * d.mult[0], hi * d.mult[1], own, cite))
                per_pair.append(("" if pair is None else f"{t.columns[pair - 1]:g}", cells))
            # One line for a range that holds for every row ("*"), and for every column pair.
            def every_row(cells):
                cited = [c for c in cells if c]
                return cited and len(cited) == len(cells) and all(c[2:] == cited[0][2:] for c in cited)
            if (len(per_pair) > 1 and all(every_row(c) for _, c in per_pair)
                    and all(c[0][2:] == per_pair[0][1][0][2:] for _, c in per_pair)):
                per_pair = [("*", [c for _, cells in per_pair for c in cells])]
            for colspec, cells in per_pair:
                cited = [c for c in cells if c]
                if not cited:
                    continue
                same = len(per_pair) == 1 and colspec == "*" or every_row(cells)
                for c in ([("*",) + cited[0][1:]] if same else cited):
                    out.append(dict(op=d.op, tool=tool, row=c[0], col=colspec, value=d.value, lo=c[2], hi=c[3],
                                    own=c[4], cite=c[5], cells=[x for x in cited if same or x[0] == c[0]],
                                    cg=coefficient(d.op, tool), comp="S" if d.value == "speed" else "F",
                                    raised=tool in RAISE))
    return out

# ---------------------------------------------------------------------------------------------
# Fitting one factor per coefficient group and tool kind
# ---------------------------------------------------------------------------------------------

FAMILY_OF = {}
for _fam, _cgs in (("turn", (1, 2, 3, 4, 5, 18, 19, 27)), ("face", (6, 7, 8, 22, 23, 24, 25)), ("em", (9, 10)),
                   ("drill", (11, 12, 13, 14, 26)), ("ream", (16, 17)), ("tap", (20, 15, 21)), ("saw", (29,)),
                   ("grind", (28, 30, 31))):
    for _cg in _cgs:
        FAMILY_OF[_cg] = _fam
LEAD = {"turn": 1, "face": 6, "em": 9, "drill": 11, "ream": 16, "tap": 20, "saw": 29, "grind": 28}
TOOL_OF_KIND = {1: "HSS", 2: "CARBIDE"}
KINDS_OF_GROUP = {}
for (_op, _tool) in TABLES:
    KINDS_OF_GROUP.setdefault(coefficient(_op, _tool)[0], set()).add(coefficient(_op, _tool)[1])
TOLERANCE = 1.25   # a value within a quarter of its cited range passes the realism check


def fit(bounds, position, prior=None):
    """The factor for cells whose in-range factors are the intervals bounds. Inside all of them:
    as near the prior as they allow (the group's turning factor, so that a wide range keeps the
    group's machinability), else at the position (0 lowest, 1 highest). When no factor is inside
    all of them: midway between the tightest bounds."""
    a = max(b[0] for b in bounds)
    b = min(b[1] for b in bounds)
    if a <= b:
        if prior is not None:
            return min(max(prior, a), b)
        if b == math.inf:
            return a
        return a ** (1 - position) * b ** position
    return math.sqrt(a * b)


class Factors:
    """The factors of one group, resolved on demand: fitted, or by the fallback chain."""

    def __init__(self, key, all_factors):
        self.key, self.g, self.all = key, GROUPS[key], all_factors
        self.bounds = {}
        for e in expand(self.g):
            if e["raised"]:
                continue   # NITRIDE and COBALT follow the HSS factor with the install's raise
            for c in e["cells"]:
                t = c[1]
                if t > 0:
                    self.bounds.setdefault(e["cg"] + (e["comp"],), []).append((e["lo"] / t, e["hi"] / t))
        self.memo = {}

    def band(self, cg, kind, comp, tolerance=TOLERANCE):
        """The factors that keep every cited cell within its range (tolerance 1) or within a
        quarter of it (TOLERANCE)."""
        bs = self.bounds.get((cg, kind, comp))
        if not bs:
            return (0, math.inf)
        return (max(b[0] for b in bs) / tolerance, min(b[1] for b in bs) * tolerance)

    def get(self, cg, kind, comp):
        k = (cg, kind, comp)
        if k not in self.memo:
            self.memo[k] = None   # a rule that refers back to itself is a fault of groups.py
            self.memo[k] = self.resolve(cg, kind, comp)
        if self.memo[k] is None:
            raise SystemExit(f"{self.key}: circular rule for coefficient group {cg}, kind {kind}, {comp}")
        return self.memo[k]

    def resolve(self, cg, kind, comp):
        if self.key == "1212":
            return 1.0
        fam = FAMILY_OF[cg]
        if fam == "grind":
            return 1.0 if comp == "S" else FEED_CLASS[self.g["feed"]]
        if comp == "F":
            if fam in ("drill", "ream"):
                return FEED_CLASS[self.g["feed"]]
            if cg == 4:
                return self.g["passes"]
            if cg in (15, 20):
                return 1.0      # speed-only tables
            if cg == 21:
                return self.get(9, kind, "F")   # broach rise per tooth: as the end-mill feed
        if (cg, kind, comp) in self.bounds:
            return fit(self.bounds[(cg, kind, comp)], self.g["position"], self.prior(cg, kind, comp))
        if kind in (3, 4):
            return self.get(cg, 1, comp)
        if kind == 5:
            return self.get(cg, 2, comp)
        if kind not in KINDS_OF_GROUP.get(cg, ()) and kind == 2:
            return self.get(cg, 1, comp)
        if cg != LEAD[fam]:
            return self.get(LEAD[fam], kind, comp)
        tool = "STANDARD" if fam == "saw" else TOOL_OF_KIND[kind]
        rule = self.g["rules"].get((fam, tool, comp))
        if rule is None:
            raise SystemExit(f"{self.key}: no figure and no rule for {fam} {tool} {comp}")
        return rule(self.F)

    def prior(self, cg, kind, comp):
        """Speeds: the group's fitted turning factor of the tool kind (drilling where turning has no
        figures), carbide at least as fast as HSS; feeds: none."""
        if comp == "F":
            return None
        k = 1 if kind in (1, 3, 4) else 2
        p = None
        for lead in (1, 11):
            if cg == lead:
                break
            if (lead, k, "S") in self.bounds:
                p = self.get(lead, k, "S")
                break
        if kind == 2 and (cg, 1, "S") in self.bounds:
            # 1 % over, for the rounding of both percentages to whole numbers
            floor = self.get(cg, 1, "S") * carbide_over_hss(cg) * 1.01
            p = floor if p is None else max(p, floor)
        return p

    def F(self, *args):
        """The rules' view of the factors: F(family, tool, comp) of this group, F(group, family,
        tool, comp) of another."""
        if len(args) == 4:
            return self.all[args[0]].F(*args[1:])
        fam, tool, comp = args
        kind = 1 if tool in ("HSS", "STANDARD") else 2
        return self.get(LEAD[fam], kind, comp)


def carbide_over_hss(cg):
    """The most the template's HSS speed exceeds its carbide speed (as a fraction of the carbide
    speed) in any cell of a coefficient group: carbide factor >= HSS factor x this keeps carbide
    at least as fast as HSS."""
    worst = 0.0
    for (op, tool), t in TABLES.items():
        if coefficient(op, tool) != (cg, 1) or tool != "HSS" or (op, "CARBIDE") not in TABLES:
            continue
        cc = TABLES[(op, "CARBIDE")]
        for (_, _, hv), (_, _, cv) in zip(t.rows, cc.rows):
            for j in range(0, len(hv), 2 if op in (9, 10) else len(hv)):
                if cv[j] > 0:
                    worst = max(worst, hv[j] / cv[j])
    return worst


def all_factors():
    factors = {}
    for key in GROUPS:
        factors[key] = Factors(key, factors)
    resolved = {key: {(cg, kind, comp): f.get(cg, kind, comp) for cg in range(1, 32) for kind in range(1, 6)
                      for comp in "SF"} for key, f in factors.items()}
    put_in_order(resolved, factors)
    return resolved, factors


def put_in_order(resolved, factors):
    """Speeds of the slower group of each ORDER pair no higher than the faster group's. First the
    faster group rises: to the slower one's factor where that stays inside its own ranges, else as
    far as the slower group needs to stay within a quarter of its ranges when it comes down; then
    the pairs still inverted bring the slower group down to the faster one's factor (the template
    1212 never moves). Each phase moves one way only, so the pairs settle."""
    def inverted():
        for fast, slow, ops in ORDER:
            cgs = range(1, 32) if ops == "*" else [int(o) for o in ops.split()]
            for cg in cgs:
                if FAMILY_OF.get(cg) in (None, "grind"):
                    continue
                for kind in range(1, 6):
                    k = (cg, kind, "S")
                    if round(resolved[slow][k] * 100) > round(resolved[fast][k] * 100):
                        yield fast, slow, k

    for raising in (True, False):
        for _ in range(100):
            moved = False
            for fast, slow, k in list(inverted()):
                a, b = resolved[fast][k], resolved[slow][k]
                if b <= a:
                    continue
                if raising:
                    if fast == "1212":
                        continue
                    if slow == "1212" or b <= factors[fast].band(*k, 1.0)[1]:
                        target = b
                    else:
                        target = min(factors[slow].band(*k)[0], factors[fast].band(*k)[1], b)
                    if target > a:
                        resolved[fast][k] = target
                        moved = True
                elif slow != "1212":
                    resolved[slow][k] = a
                    moved = True
            if not moved:
                break
        else:
            raise SystemExit("the ORDER pairs do not settle")


# ---------------------------------------------------------------------------------------------
# Materials
# ---------------------------------------------------------------------------------------------


def s33(hb):
    """Table 7, S33: 80 fpm at 100 HB, minus 10 fpm per further 50 HB."""
    return 80 - 10 * (hb - 100) / 50


# Machinability ratings (1212 = 100) of the groups that a material's own rating is compared with.
RATING_BASIS = {"4140 175-225": (66, "4140 annealed, 66 (Table 1)"), "416 A": (87.5, "416, 85-90 (Table 1)")}
ACETAL_HDT = 110


def correction(gkey, corr):
    """(speed factor on the group's factors, factor on the group's cited speed ranges, text)."""
    if corr is None:
        return 1.0, 1.0, ""
    kind, v = corr[0], corr[1]
    if kind == "hb":
        k = s33(v) / s33(corr[2])
        return k, k, f"speeds x {k:.2f}: S33 rule (Table 7) at {v} HB against the group's {corr[2]} HB"
    if kind in ("rating", "tool"):
        base, text = RATING_BASIS[gkey]
        k = v / base
        what = ("about {:g} (tool steels: typical published ratings against W1 = 100, with W1 taken as "
                "45 on the 1212 scale)" if kind == "tool" else "{:g} (a typical published rating)").format(v)
        return k, k, f"speeds x {k:.2f}: machinability rating {what}, not in the reference, against {text}"
    if kind == "within":
        return v, 1.0, (f"speeds x {v:.2f} inside the group's ranges (ESTIMATE: the commercially pure grades "
                        "machine more easily than the alloy; the reference's titanium ranges still hold)")
    if kind == "hdt":
        k = min(1.0, math.sqrt(v / ACETAL_HDT))
        return k, k, (f"speeds x {k:.2f}: ESTIMATE, the square root of the heat deflection temperature ({v} C) "
                      f"against acetal's {ACETAL_HDT} C (typical values, not in the reference), at most 1")
    raise SystemExit(f"unknown correction {corr}")


def pct(x):
    return max(int(x * 100 + 0.5), 1)


def spread_data(factors, k):
    """The 310 percentages: pairs (S, F) for coefficient groups 1..31, tool kinds 1..5."""
    out = []
    for cg in range(1, 32):
        for kind in range(1, 6):
            s = factors[(cg, kind, "S")]
            if FAMILY_OF[cg] != "grind":
                s *= k
            out += [pct(s), pct(factors[(cg, kind, "F")])]
    return out


# Drilling and milling unit power from turning: the ratio of the editor's default drill and mill
# unit powers to its default turning unit power for a new material of the same class.
CLASS_HP_RATIO = {0: (0.8 / 0.88, 0.88 / 0.88), 1: (0.88 / 1.04, 1.12 / 1.04), 2: (0.128 / 0.2, 0.256 / 0.2),
                  3: (0.384 / 0.572, 0.512 / 0.572), 4: (0.8 / 0.56, 0.48 / 0.56), 5: (0.88 / 1.04, 1.12 / 1.04),
                  6: (0.8 / 0.88, 0.88 / 0.88)}
# Unit power of groups chosen for materials whose own class differs (plastics, magnesium, zinc)
HP_NOTE = {"Al CD": "S18 6061/2024 (nearest group)", "Al ST&A": "S18 6061/2024 (nearest group)",
           "C360": "S18 C360 (nearest group)"}

HB = "HB"
T1 = "T1"

# ---------------------------------------------------------------------------------------------
# The materials
# ---------------------------------------------------------------------------------------------
# Each row: NAME1, UNS, ASTM, SAE, description, class, density (lb/in3), density source,
# cutting-data group (groups.py), the material's correction of its group (see correction()) or None, note.
# Density sources: "T1" = Table 1 of the reference; "HB" = a typical handbook value for the alloy,
# not in the reference. Classes: 0 Steel, 1 Stainless Steel, 2 Aluminum, 3 Brass Alloy, 4 Cast Iron,
# 5 Cast Stainless, 6 Other.

MATERIALS = [
    # --- Steel: free-machining -------------------------------------------------------------------
    ("1212", "G12120", "A29", "1212", "Resulfurized and rephosphorized free-machining steel, cold drawn (template, machinability 100)", 0, 0.284, T1, "1212", None, ""),
    ("1211", "G12110", "A29", "1211", "Resulfurized free-machining steel", 0, 0.284, HB, "1212", None, "nearest group 1212 (S24 groups 1211-1215)"),
    ("1213", "G12130", "A29", "1213", "Resulfurized and rephosphorized free-machining steel", 0, 0.284, HB, "1213/1215", None, ""),
    ("1215", "G12150", "A29", "1215", "Resulfurized and rephosphorized free-machining steel", 0, 0.284, HB, "1213/1215", None, ""),
    ("12L14", "G12144", "A29", "12L14", "Leaded resulfurized free-machining steel", 0, 0.284, HB, "1213/1215", None, "nearest group 1213/1215"),
    ("1108", "G11080", "A29", "1108", "Resulfurized low-carbon steel", 0, 0.284, HB, "1018 125-175", None, "nearest group 1018"),
    ("1117", "G11170", "A29", "1117", "Resulfurized low-carbon carburizing steel", 0, 0.284, HB, "1018 125-175", None, "nearest group 1018"),
    ("1118", "G11180", "A29", "1118", "Resulfurized low-carbon carburizing steel", 0, 0.284, HB, "1018 125-175", None, "nearest group 1018"),
    ("11L17", "G11174", "A29", "11L17", "Leaded resulfurized low-carbon steel", 0, 0.284, HB, "1018 125-175", None, "nearest group 1018"),
    ("1137", "G11370", "A29", "1137", "Resulfurized medium-carbon steel", 0, 0.284, HB, "1045 175-225", None, "nearest group 1045"),
    ("1141", "G11410", "A29", "1141", "Resulfurized medium-carbon manganese steel", 0, 0.284, HB, "1045 175-225", None, "nearest group 1045"),
    ("1144", "G11440", "A29", "1144", "Resulfurized medium-carbon manganese steel, hot rolled", 0, 0.284, HB, "1045 175-225", None, "nearest group 1045"),
    ("1146", "G11460", "A29", "1146", "Resulfurized medium-carbon steel", 0, 0.284, HB, "1045 175-225", None, "nearest group 1045"),
    ("1151", "G11510", "A29", "1151", "Resulfurized medium-carbon steel", 0, 0.284, HB, "1045 175-225", None, "nearest group 1045"),
    # --- Steel: carbon -----------------------------------------------------------------------------
    ("1006", "G10060", "A29", "1006", "Low-carbon steel, hot rolled", 0, 0.284, HB, "1018 125-175", None, "nearest group 1018"),
    ("1008", "G10080", "A29", "1008", "Low-carbon steel, hot rolled", 0, 0.284, HB, "1018 125-175", None, "nearest group 1018"),
    ("1010", "G10100", "A29", "1010", "Low-carbon steel, hot rolled", 0, 0.284, HB, "1018 125-175", None, "nearest group 1018"),
    ("1015", "G10150", "A29", "1015", "Low-carbon steel, hot rolled", 0, 0.284, HB, "1018 125-175", None, "S1 1018 group"),
    ("1018", "G10180", "A29", "1018", "Low-carbon steel, hot rolled or annealed, 125-175 HB (machinability 70-78)", 0, 0.284, T1, "1018 125-175", None, ""),
    ("1018 CD", "G10180", "A108", "1018", "Low-carbon steel, cold drawn, 175-225 HB", 0, 0.284, T1, "1018 175-225", None, ""),
    ("1020", "G10200", "A29", "1020", "Low-carbon steel, hot rolled", 0, 0.284, HB, "1018 125-175", None, "S1 1018 group"),
    ("1022", "G10220", "A29", "1022", "Low-carbon steel, hot rolled", 0, 0.284, HB, "1018 125-175", None, "S1 1018 group"),
    ("1025", "G10250", "A29", "1025", "Low-carbon steel, hot rolled", 0, 0.284, HB, "1018 125-175", None, "S1 1018 group"),
    ("1026", "G10260", "A29", "1026", "Low-carbon steel, hot rolled", 0, 0.284, HB, "1018 125-175", None, "S1 1018 group"),
    ("A36", "K02600", "A36", "", "Structural carbon steel plate and shapes", 0, 0.284, HB, "1018 125-175", None, "nearest group 1018"),
    ("1030", "G10300", "A29", "1030", "Medium-carbon steel, annealed", 0, 0.284, HB, "1045 125-175", None, "nearest group 1045"),
    ("1035", "G10350", "A29", "1035", "Medium-carbon steel, annealed", 0, 0.284, HB, "1045 125-175", None, "nearest group 1045"),
    ("1040", "G10400", "A29", "1040", "Medium-carbon steel, annealed", 0, 0.284, HB, "1045 125-175", None, "nearest group 1045"),
    ("1045", "G10450", "A29", "1045", "Medium-carbon steel, hot rolled, 175-225 HB (machinability 57)", 0, 0.284, T1, "1045 175-225", None, "density: middle of the T1 range .278-.290"),
    ("1045 annealed", "G10450", "A29", "1045", "Medium-carbon steel, annealed, 125-175 HB", 0, 0.284, T1, "1045 125-175", None, "density: middle of the T1 range .278-.290"),
    ("1050", "G10500", "A29", "1050", "Medium-carbon steel, hot rolled", 0, 0.284, HB, "1045 175-225", None, "nearest group 1045"),
    ("1055", "G10550", "A29", "1055", "Medium-carbon steel, hot rolled", 0, 0.284, HB, "1045 175-225", None, "nearest group 1045"),
    ("1060", "G10600", "A29", "1060", "High-carbon steel, annealed", 0, 0.284, HB, "1045 175-225", None, "nearest group 1045"),
    ("1070", "G10700", "A29", "1070", "High-carbon steel, annealed", 0, 0.284, HB, "1045 175-225", None, "nearest group 1045"),
    ("1080", "G10800", "A29", "1080", "High-carbon steel, annealed", 0, 0.284, HB, "1045 175-225", None, "nearest group 1045"),
    ("1095", "G10950", "A29", "1095", "High-carbon spring steel, annealed", 0, 0.284, HB, "1045 175-225", None, "nearest group 1045"),
    ("1524", "G15240", "A29", "1524", "Carbon-manganese steel, annealed", 0, 0.284, HB, "1045 125-175", None, "nearest group 1045"),
    ("1541", "G15410", "A29", "1541", "Carbon-manganese steel, hot rolled", 0, 0.284, HB, "1045 175-225", None, "nearest group 1045"),
    # --- Steel: alloy ------------------------------------------------------------------------------
    ("1340", "G13400", "A29", "1340", "Manganese alloy steel, annealed", 0, 0.284, HB, "4140 175-225", None, "nearest group 4140"),
    ("4037", "G40370", "A29", "4037", "Molybdenum alloy steel, annealed", 0, 0.284, HB, "4140 175-225", None, "nearest group 4140"),
    ("4118", "G41180", "A29", "4118", "Chromium-molybdenum carburizing steel, annealed", 0, 0.284, HB, "4140 175-225", None, "nearest group 4140"),
    ("4130", "G41300", "A29", "4130", "Chromium-molybdenum steel, annealed", 0, 0.284, HB, "4140 175-225", None, "S24 groups 4130-4140"),
    ("4140", "G41400", "A29", "4140", "Chromium-molybdenum steel, annealed, 229 HB max (machinability 66)", 0, 0.284, T1, "4140 175-225", None, ""),
    ("4140 prehard", "G41400", "A29", "4140", "Chromium-molybdenum steel, quenched and tempered 28-32 HRC", 0, 0.284, T1, "4140 225-275", ("hb", 300, 250), ""),
    ("41L40", "G41404", "A29", "41L40", "Leaded chromium-molybdenum steel, annealed", 0, 0.284, HB, "4140 175-225", None, "nearest group 4140"),
    ("4142", "G41420", "A29", "4142", "Chromium-molybdenum steel, annealed", 0, 0.284, HB, "4140 175-225", None, "nearest group 4140"),
    ("4150", "G41500", "A29", "4150", "Chromium-molybdenum steel, hot rolled", 0, 0.284, HB, "4140 225-275", None, "S2 groups 4140/4150"),
    ("4320", "G43200", "A29", "4320", "Nickel-chromium-molybdenum carburizing steel, annealed", 0, 0.284, HB, "4140 175-225", None, "nearest group 4140"),
    ("4340", "G43400", "A29", "4340", "Nickel-chromium-molybdenum steel, annealed", 0, 0.284, HB, "4140 175-225", ("rating", 57), "4340 annealed: the 4140 group by machinability rating"),
    ("4340 HT", "G43400", "A29", "4340", "Nickel-chromium-molybdenum steel, quenched and tempered 32-36 HRC", 0, 0.284, HB, "4140 225-275", ("hb", 320, 250), "nearest group 4140"),
    ("4620", "G46200", "A29", "4620", "Nickel-molybdenum carburizing steel, annealed", 0, 0.284, HB, "4140 175-225", None, "nearest group 4140"),
    ("4820", "G48200", "A29", "4820", "Nickel-molybdenum carburizing steel, annealed", 0, 0.284, HB, "4140 225-275", None, "nearest group 4140"),
    ("5120", "G51200", "A29", "5120", "Chromium carburizing steel, annealed", 0, 0.284, HB, "4140 175-225", None, "nearest group 4140"),
    ("5140", "G51400", "A29", "5140", "Chromium steel, annealed", 0, 0.284, HB, "4140 175-225", None, "nearest group 4140"),
    ("5160", "G51600", "A29", "5160", "Chromium spring steel, annealed", 0, 0.284, HB, "4140 225-275", None, "nearest group 4140"),
    ("52100", "G52986", "A295", "52100", "High-carbon chromium bearing steel, spheroidize annealed", 0, 0.284, HB, "4140 175-225", ("rating", 40), "spheroidize annealed: the 4140 group by machinability rating"),
    ("6150", "G61500", "A29", "6150", "Chromium-vanadium spring steel, annealed", 0, 0.284, HB, "4140 225-275", None, "nearest group 4140"),
    ("8620", "G86200", "A29", "8620", "Nickel-chromium-molybdenum carburizing steel, annealed", 0, 0.284, HB, "4140 175-225", None, "nearest group 4140"),
    ("8630", "G86300", "A29", "8630", "Nickel-chromium-molybdenum steel, annealed", 0, 0.284, HB, "4140 175-225", None, "nearest group 4140"),
    ("8640", "G86400", "A29", "8640", "Nickel-chromium-molybdenum steel, annealed", 0, 0.284, HB, "4140 175-225", None, "nearest group 4140"),
    ("8740", "G87400", "A29", "8740", "Nickel-chromium-molybdenum steel, annealed", 0, 0.284, HB, "4140 175-225", None, "nearest group 4140"),
    ("9310", "G93106", "A29", "9310", "Nickel-chromium-molybdenum carburizing steel, annealed", 0, 0.284, HB, "4140 225-275", None, "nearest group 4140"),
    ("300M", "K44220", "", "", "Modified 4340 ultra-high-strength steel, annealed", 0, 0.283, HB, "4140 225-275", None, "nearest group 4140"),
    # --- Steel: tool steels (no tool-steel figures in the reference: the annealed 4140 group by
    # machinability rating, see correction()) -----------------------------------------------------
    ("A2", "T30102", "A681", "", "Air-hardening cold-work tool steel, annealed", 0, 0.284, HB, "4140 175-225", ("tool", 29), "no tool-steel figures: the annealed 4140 group by machinability rating"),
    ("D2", "T30402", "A681", "", "High-carbon high-chromium cold-work tool steel, annealed", 0, 0.278, HB, "4140 175-225", ("tool", 22), "no tool-steel figures: the annealed 4140 group by machinability rating"),
    ("D3", "T30403", "A681", "", "High-carbon high-chromium cold-work tool steel, annealed", 0, 0.277, HB, "4140 175-225", ("tool", 18), "no tool-steel figures: the annealed 4140 group by machinability rating"),
    ("H11", "T20811", "A681", "", "Chromium hot-work tool steel, annealed", 0, 0.281, HB, "4140 175-225", ("tool", 34), "no tool-steel figures: the annealed 4140 group by machinability rating"),
    ("H13", "T20813", "A681", "", "Chromium hot-work tool steel, annealed", 0, 0.28, HB, "4140 175-225", ("tool", 34), "no tool-steel figures: the annealed 4140 group by machinability rating"),
    ("L6", "T61206", "A681", "", "Low-alloy special-purpose tool steel, annealed", 0, 0.284, HB, "4140 175-225", ("tool", 40), "no tool-steel figures: the annealed 4140 group by machinability rating"),
    ("M2", "T11302", "A600", "", "Molybdenum high-speed tool steel, annealed", 0, 0.294, HB, "4140 175-225", ("tool", 22), "no tool-steel figures: the annealed 4140 group by machinability rating"),
    ("M42", "T11342", "A600", "", "Cobalt high-speed tool steel, annealed", 0, 0.287, HB, "4140 175-225", ("tool", 18), "no tool-steel figures: the annealed 4140 group by machinability rating"),
    ("O1", "T31501", "A681", "", "Oil-hardening cold-work tool steel, annealed", 0, 0.283, HB, "4140 175-225", ("tool", 40), "no tool-steel figures: the annealed 4140 group by machinability rating"),
    ("S7", "T41907", "A681", "", "Shock-resisting tool steel, annealed", 0, 0.283, HB, "4140 175-225", ("tool", 38), "no tool-steel figures: the annealed 4140 group by machinability rating"),
    ("T1", "T12001", "A600", "", "Tungsten high-speed tool steel, annealed", 0, 0.313, HB, "4140 175-225", ("tool", 18), "no tool-steel figures: the annealed 4140 group by machinability rating"),
    ("W1", "T72301", "A686", "", "Water-hardening carbon tool steel, annealed", 0, 0.284, HB, "4140 175-225", ("tool", 45), "no tool-steel figures: the annealed 4140 group by machinability rating"),
    ("P20", "T51620", "A681", "", "Mold steel, prehardened 28-32 HRC", 0, 0.284, HB, "4140 225-275", ("hb", 300, 250), "nearest group 4140 225-275 HB"),
    # --- Stainless steel ---------------------------------------------------------------------------
    ("201", "S20100", "A276", "30201", "Austenitic chromium-nickel-manganese stainless, annealed", 1, 0.283, HB, "304", None, "nearest group 304"),
    ("301", "S30100", "A666", "30301", "Austenitic stainless, annealed", 1, 0.289, HB, "304", None, "nearest group 304"),
    ("302", "S30200", "A276", "30302", "Austenitic stainless, annealed", 1, 0.289, HB, "304", None, "S26 groups 302/304"),
    ("303", "S30300", "A582", "30303", "Free-machining austenitic stainless (sulfur), annealed", 1, 0.289, HB, "416 A", ("rating", 78), "the 416 group by machinability rating"),
    ("303Se", "S30323", "A582", "30303Se", "Free-machining austenitic stainless (selenium), annealed", 1, 0.289, HB, "416 A", ("rating", 78), "the 416 group by machinability rating"),
    ("304", "S30400", "A276", "30304", "Austenitic stainless, annealed 135-185 HB (machinability 43)", 1, 0.2875, T1, "304", None, "density: middle of the T1 range .285-.290"),
    ("304L", "S30403", "A276", "30304L", "Low-carbon austenitic stainless, annealed", 1, 0.2875, T1, "304", None, "density as 304 (T1)"),
    ("305", "S30500", "A276", "30305", "Austenitic stainless, annealed", 1, 0.289, HB, "304", None, "nearest group 304"),
    ("309", "S30900", "A276", "30309", "Heat-resisting austenitic stainless, annealed", 1, 0.289, HB, "304", None, "nearest group 304"),
    ("310", "S31000", "A276", "30310", "Heat-resisting austenitic stainless, annealed", 1, 0.29, HB, "304", None, "nearest group 304"),
    ("316", "S31600", "A276", "30316", "Molybdenum austenitic stainless, annealed", 1, 0.29, HB, "316", None, ""),
    ("316L", "S31603", "A276", "30316L", "Low-carbon molybdenum austenitic stainless, annealed", 1, 0.29, HB, "316", None, ""),
    ("317", "S31700", "A276", "30317", "Molybdenum austenitic stainless, annealed", 1, 0.29, HB, "316", None, "nearest group 316"),
    ("321", "S32100", "A276", "30321", "Titanium-stabilized austenitic stainless, annealed", 1, 0.286, HB, "304", None, "S6 turning is 321's own"),
    ("347", "S34700", "A276", "30347", "Niobium-stabilized austenitic stainless, annealed", 1, 0.288, HB, "304", None, "nearest group 304"),
    ("2205", "S32205", "A276", "", "Duplex stainless, annealed", 1, 0.285, HB, "316", None, "nearest group 316"),
    ("410", "S41000", "A276", "51410", "Martensitic stainless, annealed", 1, 0.28, HB, "416 A", ("rating", 55), "the 416 group by machinability rating"),
    ("416", "S41600", "A582", "51416", "Free-machining martensitic stainless, annealed, 262 HB max (machinability 85-90)", 1, 0.279, T1, "416 A", None, "density: middle of the T1 range .276-.282"),
    ("416 HT", "S41600", "A582", "51416", "Free-machining martensitic stainless, hardened and tempered 275-325 HB", 1, 0.279, T1, "416 QT", None, ""),
    ("420", "S42000", "A276", "51420", "Martensitic stainless, annealed", 1, 0.28, HB, "416 A", ("rating", 45), "the 416 group by machinability rating"),
    ("420F", "S42020", "A582", "51420F", "Free-machining martensitic stainless, annealed", 1, 0.28, HB, "416 A", None, "nearest group 416"),
    ("430", "S43000", "A276", "51430", "Ferritic stainless, annealed", 1, 0.278, HB, "416 A", ("rating", 54), "the 416 group by machinability rating"),
    ("430F", "S43020", "A582", "51430F", "Free-machining ferritic stainless, annealed", 1, 0.278, HB, "416 A", None, "S26 groups 416/430F"),
    ("440A", "S44002", "A276", "51440A", "High-carbon martensitic stainless, annealed", 1, 0.278, HB, "416 QT", None, "nearest group 416, at its hardened figures"),
    ("440C", "S44004", "A276", "51440C", "High-carbon martensitic stainless, annealed", 1, 0.276, HB, "416 QT", None, "nearest group 416, at its hardened figures"),
    ("17-4PH", "S17400", "A564", "AMS 5643", "Precipitation-hardening stainless (Type 630), solution treated", 1, 0.28, T1, "17-4PH", None, ""),
    ("15-5PH", "S15500", "A564", "AMS 5659", "Precipitation-hardening stainless, solution treated", 1, 0.28, HB, "17-4PH", None, "nearest group 17-4PH"),
    ("13-8Mo", "S13800", "A564", "AMS 5629", "Precipitation-hardening stainless, solution treated", 1, 0.279, HB, "17-4PH", None, "nearest group 17-4PH"),
    ("17-7PH", "S17700", "A693", "", "Semi-austenitic precipitation-hardening stainless, solution treated", 1, 0.276, HB, "17-4PH", None, "nearest group 17-4PH"),
    # --- Aluminum ------------------------------------------------------------------------------------
    ("1100-H14", "A91100", "B209", "", "Commercially pure aluminium, strain hardened", 2, 0.098, HB, "Al CD", None, "nearest group wrought Al CD"),
    ("2011-T3", "A92011", "B211", "", "Free-cutting aluminium-copper alloy", 2, 0.102, HB, "Al CD", None, "nearest group wrought Al CD"),
    ("2014-T6", "A92014", "B211", "", "Aluminium-copper alloy, solution treated and aged", 2, 0.101, HB, "Al ST&A", None, "nearest group wrought Al ST&A"),
    ("2017-T4", "A92017", "B211", "", "Aluminium-copper alloy, solution treated", 2, 0.101, HB, "Al CD", None, "nearest group wrought Al CD"),
    ("2024-T3", "A92024", "B221", "", "Aluminium-copper alloy, solution treated and cold worked, 120 HB", 2, 0.099, T1, "Al CD", None, "density: middle of the T1 range .098-.100"),
    ("2219-T87", "A92219", "B209", "", "Aluminium-copper alloy for high temperature", 2, 0.103, HB, "Al ST&A", None, "nearest group wrought Al ST&A"),
    ("3003-H14", "A93003", "B209", "", "Aluminium-manganese alloy, strain hardened", 2, 0.099, HB, "Al CD", None, "nearest group wrought Al CD"),
    ("5052-H32", "A95052", "B209", "", "Aluminium-magnesium alloy, strain hardened", 2, 0.097, HB, "Al CD", None, "nearest group wrought Al CD"),
    ("5083-H116", "A95083", "B209", "", "Aluminium-magnesium marine alloy", 2, 0.096, HB, "Al CD", None, "nearest group wrought Al CD"),
    ("5086-H32", "A95086", "B209", "", "Aluminium-magnesium alloy, strain hardened", 2, 0.096, HB, "Al CD", None, "nearest group wrought Al CD"),
    ("6061-T6", "A96061", "B221", "", "Aluminium-magnesium-silicon alloy, solution treated and aged", 2, 0.0975, T1, "Al ST&A", None, ""),
    ("6063-T5", "A96063", "B221", "", "Aluminium-magnesium-silicon extrusion alloy, aged", 2, 0.0975, HB, "Al ST&A", None, "nearest group wrought Al ST&A"),
    ("6082-T6", "A96082", "B221", "", "Aluminium-silicon-magnesium alloy, solution treated and aged", 2, 0.098, HB, "Al ST&A", None, "nearest group wrought Al ST&A"),
    ("6262-T9", "A96262", "B211", "", "Free-machining aluminium-magnesium-silicon alloy", 2, 0.098, HB, "Al ST&A", None, "nearest group wrought Al ST&A"),
    ("7050-T7451", "A97050", "B209", "", "Aluminium-zinc aircraft plate, overaged", 2, 0.102, HB, "Al ST&A", None, "nearest group wrought Al ST&A"),
    ("7075-T6", "A97075", "B211", "", "Aluminium-zinc alloy, solution treated and aged", 2, 0.101, HB, "Al ST&A", None, "nearest group wrought Al ST&A"),
    ("7075-T651", "A97075", "B209", "", "Aluminium-zinc plate, solution treated, stress relieved and aged", 2, 0.101, HB, "Al ST&A", None, "nearest group wrought Al ST&A"),
    ("319.0-F", "A03190", "B26", "", "Aluminium-silicon-copper sand casting", 2, 0.101, HB, "Al ST&A", None, "castings: nearest group wrought Al ST&A"),
    ("356.0-T6", "A03560", "B26", "", "Aluminium-silicon-magnesium sand casting, heat treated", 2, 0.097, HB, "Al ST&A", None, "castings: nearest group wrought Al ST&A"),
    ("A356.0-T6", "A13560", "B108", "", "Aluminium-silicon-magnesium permanent-mold casting, heat treated", 2, 0.097, HB, "Al ST&A", None, "castings: nearest group wrought Al ST&A"),
    ("380.0-F", "A03800", "B85", "", "Aluminium-silicon-copper die casting", 2, 0.099, HB, "Al ST&A", None, "castings: nearest group wrought Al ST&A"),
    ("383.0-F", "A03830", "B85", "", "Aluminium-silicon-copper die casting", 2, 0.099, HB, "Al ST&A", None, "castings: nearest group wrought Al ST&A"),
    ("390.0-F", "A03900", "B85", "", "Hypereutectic aluminium-silicon die casting (abrasive)", 2, 0.098, HB, "Al ST&A", None, "castings: nearest group wrought Al ST&A; likely optimistic"),
    ("413.0-F", "A04130", "B85", "", "Aluminium-silicon die casting", 2, 0.096, HB, "Al ST&A", None, "castings: nearest group wrought Al ST&A"),
    ("535.0-F", "A05350", "B26", "", "Aluminium-magnesium sand casting", 2, 0.095, HB, "Al ST&A", None, "castings: nearest group wrought Al ST&A"),
    # --- Brass alloy (brass, bronze, copper) -------------------------------------------------------
    ("C11000", "C11000", "B187", "", "Electrolytic tough pitch copper", 3, 0.323, HB, "bronze", None, "nearest group: unleaded copper alloys"),
    ("C14500", "C14500", "B301", "", "Free-cutting tellurium copper", 3, 0.323, HB, "C360", None, "nearest group C360 (free-cutting)"),
    ("C17200", "C17200", "B196", "", "Beryllium copper, solution annealed", 3, 0.298, HB, "bronze", None, "nearest group: unleaded copper alloys"),
    ("C18200", "C18200", "", "", "Chromium copper", 3, 0.321, HB, "bronze", None, "nearest group: unleaded copper alloys"),
    ("C22000", "C22000", "B36", "", "Commercial bronze, 90 % copper", 3, 0.318, HB, "bronze", None, "nearest group: unleaded copper alloys"),
    ("C23000", "C23000", "B36", "", "Red brass, 85 % copper", 3, 0.316, HB, "bronze", None, "nearest group: unleaded copper alloys"),
    ("C26000", "C26000", "B36", "", "Cartridge brass, 70/30", 3, 0.308, HB, "bronze", None, "nearest group: unleaded copper alloys"),
    ("C27000", "C27000", "B36", "", "Yellow brass, 65/35", 3, 0.306, HB, "bronze", None, "nearest group: unleaded copper alloys (S10 puts yellow brass with high-lead brass: may be pessimistic)"),
    ("C28000", "C28000", "", "", "Muntz metal, 60/40", 3, 0.303, HB, "bronze", None, "nearest group: unleaded copper alloys"),
    ("C34500", "C34500", "B453", "", "Leaded brass rod", 3, 0.306, HB, "C360", None, "nearest group C360 (leaded)"),
    ("C35300", "C35300", "B453", "", "High-leaded brass rod", 3, 0.306, HB, "C360", None, "nearest group C360 (leaded)"),
    ("C36000", "C36000", "B16", "CA360", "Free-cutting brass", 3, 0.307, T1, "C360", None, ""),
    ("C37700", "C37700", "B124", "", "Forging brass (leaded)", 3, 0.305, HB, "C360", None, "nearest group C360 (leaded)"),
    ("C38500", "C38500", "B455", "", "Architectural bronze (leaded brass)", 3, 0.306, HB, "C360", None, "nearest group C360 (leaded)"),
    ("C46400", "C46400", "B21", "", "Naval brass", 3, 0.304, HB, "bronze", None, "nearest group: unleaded copper alloys"),
    ("C48500", "C48500", "B21", "", "Leaded naval brass", 3, 0.305, HB, "C360", None, "nearest group C360 (leaded)"),
    ("C51000", "C51000", "B139", "", "Phosphor bronze, 5 % tin", 3, 0.32, HB, "bronze", None, "nearest group: unleaded copper alloys"),
    ("C54400", "C54400", "B139", "", "Free-cutting phosphor bronze (leaded)", 3, 0.321, HB, "C360", None, "nearest group C360 (leaded)"),
    ("C61400", "C61400", "B150", "", "Aluminium bronze", 3, 0.285, HB, "bronze", None, "nearest group: unleaded copper alloys"),
    ("C63000", "C63000", "B150", "", "Nickel-aluminium bronze", 3, 0.274, HB, "bronze", None, "nearest group: unleaded copper alloys"),
    ("C65500", "C65500", "B98", "", "High-silicon bronze", 3, 0.308, HB, "bronze", None, "nearest group: unleaded copper alloys"),
    ("C67500", "C67500", "B138", "", "Manganese bronze", 3, 0.302, HB, "bronze", None, "nearest group: unleaded copper alloys"),
    ("C70600", "C70600", "B151", "", "Copper-nickel 90/10", 3, 0.323, HB, "bronze", None, "nearest group: unleaded copper alloys"),
    ("C71500", "C71500", "B151", "", "Copper-nickel 70/30", 3, 0.323, HB, "bronze", None, "nearest group: unleaded copper alloys"),
    ("C75200", "C75200", "B151", "", "Nickel silver 65-18", 3, 0.316, HB, "bronze", None, "nearest group: unleaded copper alloys"),
    ("C83600", "C83600", "B584", "", "Leaded red brass casting (85-5-5-5)", 3, 0.318, HB, "C360", None, "nearest group C360 (leaded)"),
    ("C86300", "C86300", "B584", "", "High-strength manganese bronze casting", 3, 0.283, HB, "bronze", None, "nearest group: unleaded copper alloys; likely optimistic"),
    ("C90500", "C90500", "B584", "", "Tin bronze casting", 3, 0.315, HB, "bronze", None, "nearest group: unleaded copper alloys"),
    ("C93200", "C93200", "B505", "", "High-leaded tin bearing bronze", 3, 0.322, HB, "C360", None, "nearest group C360 (leaded)"),
    ("C95400", "C95400", "B148", "", "Aluminium bronze casting", 3, 0.269, HB, "bronze", None, "nearest group: unleaded copper alloys"),
    # --- Cast iron ----------------------------------------------------------------------------------
    ("Gray iron class 20", "F11401", "A48", "", "Gray cast iron, 20 ksi", 4, 0.26, HB, "gray 20", None, "density as class 30 (T1)"),
    ("Gray iron class 25", "F11701", "A48", "", "Gray cast iron, 25 ksi", 4, 0.26, HB, "gray 25", None, "density as class 30 (T1)"),
    ("Gray iron class 30", "F12101", "A48", "", "Gray cast iron, 30 ksi, 187-241 HB", 4, 0.26, T1, "gray 30-40", None, ""),
    ("Gray iron class 35", "F12401", "A48", "", "Gray cast iron, 35 ksi", 4, 0.26, HB, "gray 30-40", ("hb", 220, 214), "density as class 30 (T1)"),
    ("Gray iron class 40", "F12801", "A48", "", "Gray cast iron, 40 ksi", 4, 0.26, HB, "gray 30-40", ("hb", 230, 214), "density as class 30 (T1)"),
    ("Gray iron class 45", "F13101", "A48", "", "Gray cast iron, 45 ksi", 4, 0.261, HB, "gray 45-50", None, ""),
    ("Gray iron class 50", "F13501", "A48", "", "Gray cast iron, 50 ksi", 4, 0.262, HB, "gray 45-50", None, ""),
    ("Ductile 60-40-18", "F32800", "A536", "", "Ferritic ductile (nodular) iron", 4, 0.257, T1, "ductile A", None, "density as 65-45-12 (T1)"),
    ("Ductile 65-45-12", "F33100", "A536", "", "Ferritic ductile (nodular) iron", 4, 0.257, T1, "ductile A", None, ""),
    ("Ductile 80-55-06", "F33800", "A536", "", "Ferritic-pearlitic ductile (nodular) iron", 4, 0.257, T1, "ductile B", None, "density as 65-45-12 (T1)"),
    ("Ductile 100-70-03", "F34800", "A536", "", "Pearlitic ductile (nodular) iron, normalized", 4, 0.257, T1, "ductile B", None, "nearest group 80-55-06; likely optimistic"),
    ("Ductile 120-90-02", "F36200", "A536", "", "Martensitic ductile (nodular) iron, quenched and tempered", 4, 0.257, T1, "ductile B", None, "nearest group 80-55-06; likely optimistic"),
    ("Austempered ductile grade 1", "", "A897", "", "Austempered ductile iron 130-90-09", 4, 0.256, HB, "ductile B", None, "nearest group 80-55-06; likely optimistic"),
    ("Malleable 32510", "F22200", "A47", "", "Ferritic malleable iron", 4, 0.264, HB, "ductile A", None, "nearest group: ferritic ductile"),
    ("Malleable 35018", "F22400", "A47", "", "Ferritic malleable iron", 4, 0.264, HB, "ductile A", None, "nearest group: ferritic ductile"),
    ("Pearlitic malleable 45006", "F23131", "A220", "", "Pearlitic malleable iron", 4, 0.264, HB, "ductile B", None, "nearest group: pearlitic ductile"),
    ("Pearlitic malleable 60004", "F24130", "A220", "", "Pearlitic malleable iron, oil quenched and tempered", 4, 0.264, HB, "ductile B", None, "nearest group: pearlitic ductile"),
    ("Ni-resist type 1", "F41000", "A436", "", "Austenitic gray iron (high nickel)", 4, 0.264, HB, "gray 30-40", None, "nearest group: gray iron class 30-40"),
    ("Ni-resist type 2", "F41002", "A436", "", "Austenitic gray iron (high nickel)", 4, 0.264, HB, "gray 30-40", None, "nearest group: gray iron class 30-40"),
    # --- Cast stainless -----------------------------------------------------------------------------
    ("CF-8", "J92600", "A743", "", "Cast austenitic stainless (cast 304)", 5, 0.28, HB, "304", None, "nearest group 304"),
    ("CF-3", "J92500", "A743", "", "Cast low-carbon austenitic stainless (cast 304L)", 5, 0.28, HB, "304", None, "nearest group 304"),
    ("CF-8M", "J92900", "A743", "", "Cast molybdenum austenitic stainless (cast 316)", 5, 0.28, HB, "316", None, "nearest group 316"),
    ("CF-3M", "J92800", "A743", "", "Cast low-carbon molybdenum austenitic stainless (cast 316L)", 5, 0.28, HB, "316", None, "nearest group 316"),
    ("CF-8C", "J92710", "A743", "", "Cast niobium-stabilized austenitic stainless (cast 347)", 5, 0.28, HB, "304", None, "nearest group 304"),
    ("CH-20", "J93402", "A743", "", "Cast heat-resisting austenitic stainless (cast 309)", 5, 0.28, HB, "304", None, "nearest group 304"),
    ("CK-20", "J94202", "A743", "", "Cast heat-resisting austenitic stainless (cast 310)", 5, 0.28, HB, "304", None, "nearest group 304"),
    ("CN-7M", "N08007", "A743", "", "Cast high-nickel austenitic stainless (alloy 20 type)", 5, 0.29, HB, "316", None, "nearest group 316"),
    ("HK-40", "J94204", "A297", "", "Cast heat-resistant chromium-nickel steel", 5, 0.28, HB, "316", None, "nearest group 316"),
    ("CA-15", "J91150", "A743", "", "Cast martensitic stainless (cast 410)", 5, 0.275, HB, "416 A", ("rating", 55), "the 416 group by machinability rating; cast"),
    ("CA-40", "J91153", "A743", "", "Cast martensitic stainless (cast 420)", 5, 0.275, HB, "416 A", ("rating", 45), "the 416 group by machinability rating; cast"),
    ("CA-6NM", "J91540", "A743", "", "Cast martensitic nickel-molybdenum stainless", 5, 0.278, HB, "416 A", ("rating", 55), "the 416 group by machinability rating; cast"),
    ("CB-7Cu-1", "J92180", "A747", "", "Cast precipitation-hardening stainless (cast 17-4PH)", 5, 0.28, HB, "17-4PH", None, "nearest group 17-4PH"),
    ("CD-4MCu", "J93370", "A890", "", "Cast duplex stainless", 5, 0.277, HB, "316", None, "nearest group 316"),
    # --- Other: titanium ------------------------------------------------------------------------------
    ("Ti grade 2", "R50400", "B348", "", "Commercially pure titanium, about 200 HB", 6, 0.163, HB, "Ti-6Al-4V", ("within", 1.2), "commercially pure: the top of the Ti-6Al-4V group's ranges"),
    ("Ti grade 4", "R50700", "B348", "", "Commercially pure titanium, about 265 HB", 6, 0.163, HB, "Ti-6Al-4V", ("within", 1.1), "commercially pure: the upper part of the Ti-6Al-4V group's ranges"),
    ("Ti-6Al-4V", "R56400", "B348", "AMS 4928", "Alpha-beta titanium alloy, annealed (grade 5)", 6, 0.16, T1, "Ti-6Al-4V", None, ""),
    ("Ti-6Al-4V ELI", "R56401", "B348", "AMS 4930", "Alpha-beta titanium alloy, extra low interstitial (grade 23)", 6, 0.16, T1, "Ti-6Al-4V", None, "density as Ti-6Al-4V (T1)"),
    ("Ti-6Al-2Sn-4Zr-2Mo", "R54620", "", "", "Near-alpha titanium alloy", 6, 0.164, HB, "Ti-6Al-4V", None, "nearest group Ti-6Al-4V"),
    ("Ti-3Al-2.5V", "R56320", "B348", "", "Alpha-beta titanium alloy (grade 9)", 6, 0.162, HB, "Ti-6Al-4V", None, "nearest group Ti-6Al-4V"),
    # --- Other: nickel and cobalt alloys ------------------------------------------------------------
    ("Inconel 718", "N07718", "B637", "AMS 5662", "Nickel-chromium-iron superalloy, solution treated", 6, 0.295, T1, "Ni soft", None, "density: middle of the T1 range .293-.297"),
    ("Inconel 718 aged", "N07718", "B637", "AMS 5663", "Nickel-chromium-iron superalloy, solution treated and aged", 6, 0.295, T1, "Ni hard", None, ""),
    ("Alloy 600", "N06600", "B166", "", "Nickel-chromium-iron alloy, annealed", 6, 0.306, HB, "Ni soft", None, "nearest group: Ni-base <=300 HB"),
    ("Alloy 625", "N06625", "B446", "", "Nickel-chromium-molybdenum alloy, annealed", 6, 0.305, HB, "Ni soft", None, "nearest group: Ni-base <=300 HB"),
    ("Alloy 400", "N04400", "B164", "", "Nickel-copper alloy, annealed", 6, 0.319, HB, "Ni soft", None, "nearest group: Ni-base <=300 HB; likely pessimistic"),
    ("Alloy K-500", "N05500", "B865", "", "Age-hardenable nickel-copper alloy, annealed", 6, 0.306, HB, "Ni soft", None, "nearest group: Ni-base <=300 HB"),
    ("Alloy X", "N06002", "B572", "", "Nickel-chromium-iron-molybdenum alloy, solution treated", 6, 0.297, HB, "Ni soft", None, "nearest group: Ni-base <=300 HB"),
    ("Alloy C-276", "N10276", "B574", "", "Nickel-molybdenum-chromium alloy, solution treated", 6, 0.321, HB, "Ni soft", None, "nearest group: Ni-base <=300 HB"),
    ("Alloy 800", "N08800", "B408", "", "Iron-nickel-chromium alloy, annealed", 6, 0.287, HB, "Ni soft", None, "nearest group: Ni-base <=300 HB"),
    ("Alloy 825", "N08825", "B425", "", "Nickel-iron-chromium alloy, annealed", 6, 0.294, HB, "Ni soft", None, "nearest group: Ni-base <=300 HB"),
    ("Nickel 200", "N02200", "B160", "", "Commercially pure nickel, annealed", 6, 0.321, HB, "Ni soft", None, "nearest group: Ni-base <=300 HB; likely pessimistic"),
    ("Cobalt alloy L-605", "R30605", "F90", "", "Cobalt-chromium-tungsten-nickel alloy, solution treated", 6, 0.33, HB, "Ni soft", None, "nearest group: Ni-base <=300 HB"),
    # --- Other: magnesium, zinc ---------------------------------------------------------------------
    ("Magnesium AZ31B", "M11311", "B107", "", "Wrought magnesium alloy", 6, 0.0639, HB, "Al CD", None, "nearest group: wrought Al CD; likely pessimistic"),
    ("Magnesium AZ91D", "M11916", "B94", "", "Magnesium die casting", 6, 0.0654, HB, "Al ST&A", None, "nearest group: Al castings; likely pessimistic"),
    ("Zinc alloy 3", "Z33520", "B86", "", "Zinc die-casting alloy", 6, 0.24, HB, "C360", None, "nearest group C360"),
    # --- Other: plastics (no plastics figures: the wrought aluminium CD group by heat deflection) --
    ("Acetal copolymer", "", "", "", "Polyoxymethylene (POM) rod and plate", 6, 0.0513, HB, "Al CD", ("hdt", 110), "no plastics figures: wrought aluminium CD by heat deflection temperature"),
    ("Nylon 6/6", "", "", "", "Polyamide 66 rod and plate", 6, 0.0412, HB, "Al CD", ("hdt", 90), "no plastics figures: wrought aluminium CD by heat deflection temperature"),
    ("PTFE", "", "", "", "Polytetrafluoroethylene rod and plate", 6, 0.078, HB, "Al CD", ("hdt", 55), "no plastics figures: wrought aluminium CD by heat deflection temperature"),
    ("UHMW polyethylene", "", "", "", "Ultra-high-molecular-weight polyethylene", 6, 0.0339, HB, "Al CD", ("hdt", 47), "no plastics figures: wrought aluminium CD by heat deflection temperature"),
    ("HDPE", "", "", "", "High-density polyethylene", 6, 0.0343, HB, "Al CD", ("hdt", 50), "no plastics figures: wrought aluminium CD by heat deflection temperature"),
    ("Polypropylene", "", "", "", "Polypropylene homopolymer", 6, 0.0327, HB, "Al CD", ("hdt", 60), "no plastics figures: wrought aluminium CD by heat deflection temperature"),
    ("Polycarbonate", "", "", "", "Polycarbonate sheet and rod", 6, 0.0433, HB, "Al CD", ("hdt", 132), "no plastics figures: wrought aluminium CD by heat deflection temperature"),
    ("Acrylic", "", "", "", "Polymethyl methacrylate (PMMA) sheet and rod", 6, 0.043, HB, "Al CD", ("hdt", 95), "no plastics figures: wrought aluminium CD by heat deflection temperature"),
    ("PVC rigid", "", "", "", "Rigid polyvinyl chloride", 6, 0.0502, HB, "Al CD", ("hdt", 70), "no plastics figures: wrought aluminium CD by heat deflection temperature"),
    ("ABS", "", "", "", "Acrylonitrile butadiene styrene", 6, 0.0376, HB, "Al CD", ("hdt", 95), "no plastics figures: wrought aluminium CD by heat deflection temperature"),
    ("PEEK", "", "", "", "Polyether ether ketone, unfilled", 6, 0.0473, HB, "Al CD", ("hdt", 156), "no plastics figures: wrought aluminium CD by heat deflection temperature"),
    ("Phenolic CE", "", "", "", "Canvas-reinforced phenolic laminate (grade CE)", 6, 0.0495, HB, "Al CD", ("hdt", 150), "no plastics figures: wrought aluminium CD by heat deflection temperature"),
]


def num(v, places):
    return f"{v:.{places}f}".rstrip("0").rstrip(".")


def rows(resolved):
    seen = set()
    for (name, uns, astm, sae, desc, cls, dens, dsrc, gkey, corr, note) in MATERIALS:
        key = name.strip().lower()
        if key in seen:
            raise SystemExit(f"duplicate NAME1: {name}")
        seen.add(key)
        if not 0 <= cls <= 6:
            raise SystemExit(f"bad class for {name}: {cls}")
        g = GROUPS[gkey]
        k, _, ctext = correction(gkey, corr)
        data = spread_data(resolved[gkey], k)
        if name == "1212":
            assert all(v == 100 for v in data), "the template must be all 100"
        hpturn = g["hp"]
        dr, mr = CLASS_HP_RATIO[cls]
        src = [f"cutting data: {g['text']}, fitted to the group's cited ranges (data/realism/ranges.csv, "
               f"group {gkey})"]
        if ctext:
            src.append(ctext)
        if note:
            src.append(note)
        src.append("density: " + ("reference Table 1" if dsrc == T1 else "typical handbook value, not in the reference"))
        hp_src = g["hp_src"]
        if cls == 6 and gkey in HP_NOTE:
            hp_src = HP_NOTE[gkey] + ", likely high for this material"
        src.append(f"HPTURN: {hp_src} (Table 10); HPDRILL, HPMILL: by the class's drill/turn and mill/turn ratios")
        yield [name, uns, astm, sae, desc, str(cls), num(dens, 4), num(hpturn, 3), num(hpturn * dr, 3),
               num(hpturn * mr, 3), ",".join(str(v) for v in data), "; ".join(src)]


def g6(v):
    return "" if v == math.inf else f"{v:.6g}"


def write(path, header_lines, columns, records):
    buf = io.StringIO()
    for h in header_lines:
        buf.write(f"# {h}\n")
    w = csv.writer(buf, lineterminator="\n")
    w.writerow(columns)
    for r in records:
        w.writerow(r)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="") as fh:
        fh.write(buf.getvalue())


GENERATED = "Generated by data/archive/generate_archive.py from the machining reference; do not edit by hand."


def write_realism():
    # A range every group cites alike (drill feeds, threading passes) is written once, for group "*".
    lines = {key: [(e["op"], e["tool"], e["row"], e["col"], e["value"], g6(e["lo"]), g6(e["hi"]),
                    1 if e["own"] else 0, e["cite"]) for e in expand(g)] for key, g in GROUPS.items()}
    common = set.intersection(*(set(v) for v in lines.values()))
    records = [["*", *line] for line in lines["1212"] if line in common]
    for key, ls in lines.items():
        records += [[key, *line] for line in ls if line not in common]
    write(os.path.join(DATA, "realism", "ranges.csv"),
          [GENERATED,
           "The reference range each cell of the template's tables is derived from, per cutting-data group:",
           "ROW and COLUMN are the table's row and column headers (\"*\" every row or column pair, empty: a table",
           "without column headers); VALUE speed (fpm), feed (inch), passes or rate (in2/min); HIGH empty: no upper",
           "end; OWN 1 for the group's own figures, 0 for ranges derived from another group or family."],
          ["GROUP", "OP", "TOOL", "ROW", "COLUMN", "VALUE", "LOW", "HIGH", "OWN", "SOURCE"], records)
    mats = []
    for (name, *_rest, gkey, corr, note) in MATERIALS:
        k, rk, ctext = correction(gkey, corr)
        mats.append([name, gkey, g6(round(k, 6)), g6(round(rk, 6)), ctext])
    write(os.path.join(DATA, "realism", "groups.csv"),
          [GENERATED,
           "The cutting-data group of every archive material. SPEED_FACTOR: the material's correction on the group's",
           "speeds; RANGE_FACTOR: the factor on the group's cited speed ranges that its own speeds are checked against."],
          ["NAME1", "GROUP", "SPEED_FACTOR", "RANGE_FACTOR", "CORRECTION"], mats)
    write(os.path.join(DATA, "realism", "orderings.csv"),
          [GENERATED,
           "Pairs of groups whose speeds keep their order (machinability): the SLOWER group's speeds are no higher",
           "than the FASTER group's in the operations listed (\"*\" all)."],
          ["FASTER", "SLOWER", "OPERATIONS"], [list(o) for o in ORDER])


def report(resolved, factors):
    """Coefficients left outside a quarter of their cited ranges (to be explained in SOURCES.md)."""
    for key, f in factors.items():
        if key == "1212":
            continue
        for (cg, kind, comp), bs in sorted(f.bounds.items()):
            lo, hi = f.band(cg, kind, comp)
            v = resolved[key][(cg, kind, comp)]
            if not lo <= v <= hi:
                print(f"outside: {key} coefficient group {cg} kind {kind} {comp}: {v:.3f} not in {lo:.3f}-{hi:.3f} "
                      "(installs miss a quarter of the ranges: data/SOURCES.md must say why)", file=sys.stderr)


def factors_markdown(resolved):
    cols = [("turn", 1), ("face", 6), ("em", 9), ("drill", 11), ("ream", 16), ("tap", 20)]
    out = ["| group | " + " | ".join(f"{c} S hss/cc" for c, _ in cols) + " | saw S/F | turn F | face F hss/cc | "
           "end-mill F hss/cc | feed class | passes |", "|" + "---|" * (len(cols) + 7)]
    for key, r in resolved.items():
        p = lambda cg, comp: f"{pct(r[(cg, 1, comp)])}/{pct(r[(cg, 2, comp)])}"
        g = GROUPS[key]
        out.append(f"| {key} | " + " | ".join(p(cg, "S") for _, cg in cols) +
                   f" | {pct(r[(29, 1, 'S')])}/{pct(r[(29, 1, 'F')])} | {pct(r[(1, 1, 'F')])} | {p(6, 'F')} | "
                   f"{p(9, 'F')} | {g['feed']} ({pct(FEED_CLASS[g['feed']])}) | {pct(g['passes'])} |")
    return "\n".join(out) + "\n"


def main():
    resolved, factors = all_factors()
    if "--factors" in sys.argv[1:]:
        sys.stdout.write(factors_markdown(resolved))
        return
    report(resolved, factors)
    buf = io.StringIO()
    buf.write("# Archive materials. " + GENERATED + "\n")
    buf.write("# DATA: 310 percentages relative to the template 1212, pairs (S,F) for groups 1..31, tool kinds 1..5.\n")
    w = csv.writer(buf, lineterminator="\n")
    w.writerow(["NAME1", "NAME2", "NAME3", "NAME4", "DESCRIPTION", "CLASS", "DENSITY", "HPTURN", "HPDRILL",
                "HPMILL", "DATA", "SOURCE"])
    for r in rows(resolved):
        w.writerow(r)
    with open(os.path.join(HERE, "materials.csv"), "w", encoding="utf-8", newline="") as fh:
        fh.write(buf.getvalue())
    write_realism()


if __name__ == "__main__":
    main()
