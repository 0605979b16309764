"""The handbook figures of the machining reference (machining-data.md) as cutting-data groups.

Each group holds, per family of operations and tool, the reference ranges ("anchors") that its
speeds and feeds are derived from, each with its citation: the reference's source key (S1..S40),
table and row. generate_archive.py maps the anchors onto the template's tables, fits the archive
percentages to them and writes the cited ranges the build's realism test checks.

Anchors (class A):
  - single:   no x; the range holds for every row of the tables that take the family;
  - point:    a range at x on an axis (depth of cut, feed, diameter, thickness, threads per inch);
              rows between two points take the span of both ranges, rows outside them none;
  - interval: a range for every x from x1 to x2.
own=False marks a range derived from another group's or family's figures by the rule in its
citation (reported apart from the group's own figures).

Families: turn (speed by depth or by feed), turnfeed, light (light-cut turning speed), face
(face-milling speed by depth), facefeed, em (end-mill speed), emfeed (feed per tooth by cutter
diameter), drill, drillfeed (by diameter), ream, tap, sawspeed, sawrate (by stock thickness),
passes (threading passes by threads per inch).

Python 3 standard library only.
"""

SFM = 3.281  # m/min -> sfm
OPEN = float("inf")


class A:
    __slots__ = ("lo", "hi", "x", "x2", "axis", "cite", "own")

    # hi=None: the figure itself; hi=OPEN: no upper end (a figure written "11+")
    def __init__(self, lo, hi=None, x=None, x2=None, axis=None, cite="", own=True):
        self.lo, self.hi = float(lo), float(lo if hi is None else hi)
        self.x, self.x2, self.axis, self.cite, self.own = x, x2, axis, cite, own

    def scaled(self, k, cite, own=False):
        return A(self.lo * k, self.hi * k, self.x, self.x2, self.axis, cite, own)


def single(lo, hi=None, cite=""):
    return A(lo, hi, cite=cite)


def at(axis, x, lo, hi=None, cite=""):
    return A(lo, hi, x=x, axis=axis, cite=cite)


def span(axis, x1, x2, lo, hi, cite=""):
    return A(lo, hi, x=x1, x2=x2, axis=axis, cite=cite)


def union(cite, *ranges):
    """One single anchor spanning several figures (lo, hi) of different sources."""
    return single(min(r[0] for r in ranges), max(r[-1] for r in ranges), cite)


def m(x):
    """A figure in m/min as sfm."""
    return x * SFM


def derived(anchors, k, why):
    """Another group's (or family's) anchors times k, cited as derived."""
    return [a.scaled(k, f"derived: {why} x {k:.3g} [{a.cite}]") for a in anchors]


# ---------------------------------------------------------------------------------------------
# Figures by table (only what is used; the reference's rows as they stand)
# ---------------------------------------------------------------------------------------------

DEPTHS = (.040, .150, .300, .625)
# Table 2 (S1) turning: HSS fpm at the four depths, coated carbide at the first three, feeds ipr
T2 = {
    "1212 CD": ((210, 160, 125, 100), (1225, 800, 650), (.007, .015, .020, .030), "1212 150-200 HB CD"),
    "1213/1215": ((295, 225, 175, 140), (1300, 850, 675), (.008, .015, .020, .030), "1213/1215 100-150 HB"),
    "1018 125-175": ((150, 125, 100, 80), (950, 625, 500), (.007, .015, .020, .030), "1018 group 125-175 HB"),
    "1018 175-225": ((145, 115, 95, 75), (850, 550, 450), (.007, .015, .020, .030), "1018 group 175-225 HB"),
    "1045 125-175": ((140, 115, 90, 70), (925, 600, 475), (.007, .015, .020, .030), "1045 group 125-175 HB"),
    "1045 175-225": ((130, 100, 85, 65), (785, 525, 415), (.007, .015, .020, .030), "1045 group 175-225 HB"),
    "4140 175-225": ((135, 105, 80, 65), (650, 525, 400), (.007, .015, .020, .030), "4140 group 175-225 HB"),
    "4140 225-275": ((115, 90, 70, 55), (600, 475, 375), (.007, .015, .020, .030), "4140 group 225-275 HB"),
}
# Table 3, S6: 321 as the proxy of the 304 group, by depth; coated carbide (the template's basis)
S6 = ((110, 90, 70, 55), (525, 450, 350), (.007, .015, .020, .030))
# Table 4 (S1) face milling: HSS and carbide fpm at .040/.150/.300 in, feeds ipt equal for all rows
T4_DEPTHS = (.040, .150, .300)
T4_FEEDS = (.008, .012, .016)
T4 = {
    "1212 CD": ((250, 190, 150), (1100, 715, 560), "1212 150-200 CD"),
    "1018": ((210, 160, 125), (1075, 730, 565), "1018 125-175"),
    "1045": ((160, 125, 100), (840, 625, 485), "1045 175-225"),
    "4140": ((175, 135, 115), (825, 570, 450), "4140 175-225"),
}
# Table 5 end mills, carbide rows: sfm range and ipt at 1/8 3/16 1/4 3/8 1/2 5/8 3/4 1 (None: not given)
EM_DIAS = (.125, .1875, .25, .375, .5, .625, .75, 1.0)
T5 = {
    "S2 low-C steel (1018/1212)": ((150, 400), (.0005, None, .001, None, .003, None, .0045, .0065)),
    "S2 leaded/free-machining steel": ((150, 400), (.0005, None, .0013, None, .003, None, .004, .0065)),
    "S2 med-C steel (1045/4140)": ((125, 300), (.0005, None, .001, None, .002, None, .004, .005)),
    "S11 10XX/11XX/13XX": ((100, 300), (.0005, .001, .0015, .002, .003, .004, .005, .006)),
    "S2 stainless <=40 HRC": ((200, 400), (.0005, None, .001, None, .003, None, .004, .006)),
    "S11 304/316": ((100, 250), (.0001, .0002, .0005, .001, .0015, .002, .003, .004)),
    "S2 gray/malleable iron": ((100, 500), (.0005, None, .001, None, .003, None, .005, .007)),
    "S11 gray iron": ((100, 400), (.0005, .001, .002, .003, .004, .005, .006, .008)),
    "S2 ductile iron": ((100, 375), (.0005, None, .001, None, .002, None, .003, .005)),
    "S10 2024/6061": ((800, 1500), (.001, .002, .002, .003, .004, .005, .006, .007)),
    "S10 yellow/high-lead brass": ((800, 1500), (.001, .001, .002, .0025, .003, .004, .004, .005)),
    "S2 brass/bronze": ((250, 500), (.001, None, .002, None, .003, None, .004, .005)),
    "S11 Ti-6Al-4V": ((50, 250), (.0005, .0005, .0005, .001, .001, .0015, .002, .004)),
    "S11 Inconel/Hastelloy": ((40, 60), (.0005, .0005, .001, .001, .002, .0025, .003, .004)),
}
# Table 5, S9 end mills: ipt at 1/4 in and at 1 in and larger; sfm rough / finish
S9 = {
    "low-C steel": ((.001, .004), (75, 90)), "4140 (~350 HB)": ((.0005, .003), (50, 70)),
    "304": ((.001, .004), (55, 75)), "17-4PH": ((.0005, .003), (35, 50)),
    "Ti-6Al-4V": ((.002, .004), (25, 40)), "Inconel": ((.0002, .003), (30, 40)),
    "cast iron soft": ((.003, .008), (60, 80)), "cast iron hard": ((.002, .005), (50, 70)),
    "aluminium": ((.003, .009), (600, 800)), "bronze": ((.003, .007), (250, 300)),
}
# Table 5 milling speeds: S13 and S12 HSS / carbide in m/min, S14 carbide m/min ranges
S13 = {"mild steel": (25, 70), "low-alloy": (20, 60), "austenitic stainless": (12, 45), "gray iron": (25, 60),
       "soft wrought aluminium": (120, 270), "brass": (120, 250)}
S12 = {"carbon steel": (35, 120), "6061": (175, 395), "304": (10, 37.5), "316": (7.5, 25), "soft brass": (125, 300)}
S14 = {"low-C steel": (125, 170), "stainless": (100, 135), "titanium": (45, 60), "6061": (640, 865),
       "copper alloy": (280, 555), "iron": (225, 305)}
# Table 4, S39 carbide face-mill feed per tooth, cutters .75-1.5 / 2-3 / 4 in (axial depth < .197 in)
S39 = {"mild and carbon/alloy steel": (.010, .012), "stainless <270 HB": (.010, .012),
       "gray iron": (.010, .012), "ductile iron": (.010, .010), "Ti alloy": (.004, .006),
       "heat-resistant alloy": (.002, .004)}
# Table 6 (S2 unless stated): HSS drill, HSS reamer, carbide reamer fpm
T6 = {
    "1212 CD": (125, 80, 350, "1212 150-200 CD"),
    "1018 125-175": (90, 60, 275, "1018 125-175"), "1018 175-225": (70, 45, 200, "1018 175-225"),
    "1045 125-175": (90, 60, 250, "1045 125-175"), "1045 175-225": (75, 50, 200, "1045 175-225"),
    "4140 175-225": (90, 60, 250, "4140/4150 175-200"), "4140 225-275": (80, 50, 225, "4140/4150 200-250"),
    "304": (55, 35, 150, "304 135-185 A"),
    "416 A": (90, 60, 250, "416 135-185 A"), "416 CD": (70, 45, 200, "416 185-240 CD"),
    "416 QT": (40, 25, 150, "416 275-325 QT"),
    "Al CD": (400, 400, 800, "wrought Al CD"), "Al ST&A": (350, 350, 750, "wrought Al ST&A"),
    "gray 20": (100, 65, 300, "gray iron Class 20"), "gray 25": (90, 60, 225, "gray iron Class 25"),
    "gray 30-40": (80, 55, 180, "gray iron Class 30-40"),
    "ductile A": (100, 65, 300, "ductile 60-40-18/65-45-12"), "ductile B": (70, 45, 225, "ductile 80-55-06"),
}
S12_DRILL = {"C360": (115, 350), "6061": (135, 310)}   # m/min HSS, carbide
CC_OVER_HSS_DRILL = (310 / 135, 350 / 115)             # S12's carbide/HSS drilling ratios, 2.3 and 3.0
REAM_OVER_DRILL = (1 / 2, 2 / 3)                       # S8: reaming at 1/2 to 2/3 of drilling speed
# Table 7, S2 drill feed ranges by diameter (the two brackets of a row joined)
T7 = ((.0625, .001, .003), (.125, .001, .006), (.1875, .002, .006), (.25, .002, .010), (.375, .004, .010),
      (.5, .004, .015), (.75, .007, .015), (1.0, .007, .025))
# Table 8 tapping, S21 ranges and S22 figures (fpm); S21's second band is the harder condition
TAP = {"1212": ((50, 60), 55), "1045": ((50, 60), 35), "4140": ((32, 50), None), "304": ((16, 22), 20),
       "416": ((22, 32), 15), "Al": ((82, 150), 80), "C360": ((50, 65), 60), "gray": ((30, 40), 70),
       "ductile A": ((30, 40), 50), "ductile B": ((20, 30), None), "Ti": ((16, 40), 10), "IN718": ((10, 16), 10)}
# Table 11, S27 V-form threading passes by threads per inch
T11 = ((32, 48, 4, 5), (24, 28, 5, 6), (16, 20, 6, 8), (12, 14, 8, 10), (9, 11.5, 9, 12), (6, 8, 12, 15),
       (4, 5, 14, 16))
# Table 9 band saw. S23 by size band (band limits 1, 3 and 6 in assumed: the reference names the
# bands without limits); speed fpm and cut rate in2/min (None: open upper end, "11+")
SAW_BANDS = ((0, 1), (1, 3), (3, 6), (6, 12))
S23 = {"1212-1213": ((300, 320), ((8, 10), (11, None))),
       "1015-1018": ((250, 275, 250, 230), ((8, 10), (9, 12), (12, 15), (12, 15))),
       "1045": ((200, 200, 175, 150), ((5, 7), (5, 7), (5, 10), (5, 10)))}
S24 = {"1030-1055": (180, 219, 20, 22), "4130-4140": (180, 219, 15, 20)}   # fpm range, in2/min range

# ---------------------------------------------------------------------------------------------
# Anchor builders
# ---------------------------------------------------------------------------------------------

def t2(key):
    hss, cc, feeds, row = T2[key]
    out = {("turn", "HSS"): [at("depth", d, v, cite=f"Table 2 {row}, {d:.3f} in (S1)") for d, v in zip(DEPTHS, hss)],
           ("turn", "CARBIDE"): [at("depth", d, v, cite=f"Table 2 {row}, {d:.3f} in (S1)") for d, v in zip(DEPTHS, cc)]}
    for tool, n in (("HSS", 4), ("CARBIDE", 3)):
        f = list(feeds)
        if key == "1213/1215" and tool == "CARBIDE":
            f[0] = .007
        out[("turnfeed", tool)] = [at("depth", d, v, cite=f"Table 2 {row}, {d:.3f} in (S1)")
                                   for d, v in zip(DEPTHS[:n], f[:n])]
    return out


def s6():
    hss, cc, feeds = S6
    c = "Table 3 321 (proxy for 304), {:.3f} in (S6)"
    return {("turn", "HSS"): [at("depth", d, v, cite=c.format(d)) for d, v in zip(DEPTHS, hss)],
            ("turn", "CARBIDE"): [at("depth", d, v, cite=c.format(d) + " coated") for d, v in zip(DEPTHS, cc)],
            ("turnfeed", "HSS"): [at("depth", d, v, cite=c.format(d)) for d, v in zip(DEPTHS, feeds)],
            ("turnfeed", "CARBIDE"): [at("depth", d, v, cite=c.format(d)) for d, v in zip(DEPTHS[:3], feeds[:3])]}


def t4(key):
    hss, cc, row = T4[key]
    out = {}
    for tool, figs in (("HSS", hss), ("CARBIDE", cc)):
        out[("face", tool)] = [at("depth", d, v, cite=f"Table 4 {row}, {d:.3f} in (S1)") for d, v in zip(T4_DEPTHS, figs)]
        out[("facefeed", tool)] = [at("depth", d, v, cite=f"Table 4 {row}, {d:.3f} in (S1)")
                                   for d, v in zip(T4_DEPTHS, T4_FEEDS)]
    return out


def s39(key, axial=.197):
    lo, hi = S39[key]
    return [span("depth", 0, axial, lo, hi, cite=f"Table 4 S39 {key} (axial depth < {axial} in)")]


def s7_turn(figs, feeds, row):
    return [at("feed", f, v, cite=f"Table 3 {row} (S7), {f:.3f} ipr") for f, v in zip(feeds, figs)]


def generic_face(hss=(), cc=()):
    """Generic milling speeds without a depth: the figure holds at the .150 in row (one figure:
    the template's shape scaled to it). hss/cc: (lo, hi, citation) triples."""
    out = {}
    for tool, figs in (("HSS", hss), ("CARBIDE", cc)):
        if figs:
            out[("face", tool)] = [at("depth", .150, min(f[0] for f in figs), max(f[1] for f in figs),
                                      cite="; ".join(f[2] for f in figs) + " (at .150 in)")]
    return out


def s13(key, tool):
    v = S13[key][0 if tool == "HSS" else 1]
    return (m(v), m(v), f"Table 5 S13 {key}")


def s12(key, tool):
    v = S12[key][0 if tool == "HSS" else 1]
    return (m(v), m(v), f"Table 5 S12 {key}")


def s14(key):
    lo, hi = S14[key]
    return (m(lo), m(hi), f"Table 5 S14 {key}")


def em_carbide(rows, extra=()):
    """End-mill carbide speed (every row) and feeds by diameter: the union of the T5 rows named."""
    speed = [(T5[r][0][0], T5[r][0][1], "Table 5 " + r) for r in rows] + list(extra)
    feeds = []
    for i, d in enumerate(EM_DIAS):
        lows, highs, names = [], [], []
        for r in rows:
            figs = T5[r][1]
            if figs[i] is not None:
                lows.append(figs[i]), highs.append(figs[i]), names.append(r)
                continue
            # a row without this diameter spans its neighbours' figures
            below = [v for v in figs[:i] if v is not None]
            above = [v for v in figs[i + 1:] if v is not None]
            if below and above:
                lows.append(min(below[-1], above[0])), highs.append(max(below[-1], above[0]))
                names.append(r + " (between its neighbours)")
        if names:
            feeds.append(at("dia", d, min(lows), max(highs), cite=f"Table 5 {' and '.join(names)}, {d:g} in"))
    return {("em", "CARBIDE"): [union("; ".join(s[2] for s in speed), *[(s[0], s[1]) for s in speed])],
            ("emfeed", "CARBIDE"): feeds}


def em_hss(speeds, s9feed=None):
    """End-mill HSS speed (every row): the union of the figures given; feeds from an S9 row (or
    the span of several)."""
    out = {("em", "HSS"): [union("; ".join(s[2] for s in speeds), *[(s[0], s[1]) for s in speeds])]}
    if s9feed:
        rows = [s9feed] if isinstance(s9feed, str) else list(s9feed)
        f14 = [S9[r][0][0] for r in rows]
        f1 = [S9[r][0][1] for r in rows]
        c = f"Table 5 S9 {' and '.join(rows)}"
        out[("emfeed", "HSS")] = [at("dia", .25, min(f14), max(f14), cite=c + ", 1/4 in"),
                                  span("dia", 1.0, 2.0, min(f1), max(f1), cite=c + ", 1 in and larger")]
    return out


def s9speed(key):
    _, (r, f) = S9[key]
    return (r, f, f"Table 5 S9 {key} rough/finish")


def t6(key):
    d, r, c, row = T6[key]
    return {("drill", "HSS"): [single(d, cite=f"Table 6 {row} HSS drill (S2)")],
            ("ream", "HSS"): [single(r, cite=f"Table 6 {row} HSS reamer (S2)")],
            ("ream", "CARBIDE"): [single(c, cite=f"Table 6 {row} carbide reamer (S2)")]}


def drill_carbide_from_hss(anchors):
    """No carbide drill figure: the HSS drill range x S12's carbide/HSS drilling ratios."""
    lo, hi = CC_OVER_HSS_DRILL
    return [A(a.lo * lo, a.hi * hi, cite=f"derived: HSS drill x {lo:.2f}-{hi:.2f} (S12 carbide/HSS "
                                             f"drilling of 6061 and C360) [{a.cite}]", own=False) for a in anchors]


def ream_from_drill(anchors):
    lo, hi = REAM_OVER_DRILL
    return [A(a.lo * lo, a.hi * hi, cite=f"derived: drill x 1/2-2/3 (S8 reaming speed) [{a.cite}]", own=False)
            for a in anchors]


def tap(key, row=None):
    (lo, hi), s22 = TAP[key]
    row = row or key
    cite = f"Table 8 {row} S21 {lo:g}-{hi:g}" + (f", S22 {s22:g}" if s22 else "")
    return {("tap", "HSS"): [single(min(lo, s22 or lo), max(hi, s22 or hi), cite=cite)]}


def drillfeed():
    return [at("dia", d, lo, hi, cite=f"Table 7 S2, {d:g} in") for d, lo, hi in T7]


def passes():
    return [span("tpi", a, b, lo, hi, cite=f"Table 11 S27 V-form {a:g}-{b:g} tpi") for a, b, lo, hi in T11]


def s23(key, bands=None):
    speeds, rates = S23[key]
    out = {("sawspeed", "STANDARD"): [], ("sawrate", "STANDARD"): []}
    for i, band in enumerate(SAW_BANDS[:len(speeds)] if bands is None else bands):
        c = f"Table 9 S23 {key}, band {i + 1} ({band[0]:g}-{band[1]:g} in, limits assumed)"
        x1 = band[0] + 1e-6 if band[0] > 0 else 0   # a band holds its upper limit, not its lower
        out[("sawspeed", "STANDARD")].append(span("thick", x1, band[1], speeds[i], speeds[i], cite=c))
        lo, hi = rates[i]
        out[("sawrate", "STANDARD")].append(span("thick", x1, band[1], lo, OPEN if hi is None else hi, cite=c))
    return out


def merge(*dicts):
    out = {}
    for d in dicts:
        for k, v in d.items():
            out.setdefault(k, []).extend(v)
    return out


def scale_group(anchors, k_speed, why, families=None, k_feed=1.0):
    """A whole group's anchors as derived anchors of another group: speeds x k_speed."""
    out = {}
    for (fam, tool), lst in anchors.items():
        if families is not None and fam not in families:
            continue
        feed = fam in ("turnfeed", "facefeed", "emfeed", "drillfeed", "sawrate", "passes")
        k = k_feed if feed else (k_speed[tool] if isinstance(k_speed, dict) else k_speed)
        out[(fam, tool)] = derived(lst, k, why)
    return out
