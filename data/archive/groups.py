"""The cutting-data groups: per group its reference anchors (reference.py), the position it takes
inside ranges it shares with other groups (harder groups lower), its feed class and threading
passes, the unit power, and rules for the families the reference has no figure for.

Rules: (family, tool, "S" or "F") -> a function of F, where F(family, tool, comp) is this group's
factor and F(group, family, tool, comp) another group's (factors are relative to the template 1212).
"""
from reference import *

GROUPS = {}

# Feed class of drilling, reaming, grinding feeds (Table 7: "use the low end for hard materials").
# The template's S33 drill feeds sit at the low end of Table 7 at 1/16 in: hard 80 % keeps them
# within a quarter of it.
FEED_CLASS = {"normal": 1.0, "medium": 0.9, "hard": 0.8}
# Threading passes: the template takes the bottom of each Table 11 range, difficult materials
# (austenitic and PH stainless, hardened martensitic, titanium, nickel) the top, about 25 % more.
PASSES_HARD = 1.25


def group(key, text, anchors, position=.5, feed="normal", passes=1.0, rules=None, hp=None, hp_src=""):
    GROUPS[key] = dict(key=key, text=text, anchors=anchors, position=position, feed=feed, passes=passes,
                       rules=rules or {}, hp=hp, hp_src=hp_src)


def rule_family(target, source, k=1.0, comp="S", tools=("HSS", "CARBIDE")):
    return {(target, t, comp): (lambda F, t=t: F(source, t, comp) * k) for t in tools}


def rule_tool(family, target, source, comp="S", k=1.0):
    """One tool's factor from the other tool's (the reference has figures for one tool only)."""
    return {(family, target, comp): (lambda F: F(family, source, comp) * k)}


def rule_hss_from_carbide(family, ratio_family):
    """HSS from carbide, with the group's HSS/carbide ratio of another family."""
    return {(family, "HSS", "S"): lambda F: F(family, "CARBIDE", "S") * F(ratio_family, "HSS", "S")
            / F(ratio_family, "CARBIDE", "S")}


def const(family, comp, value, tools=("HSS", "CARBIDE")):
    return {(family, t, comp): (lambda F, v=value: v) for t in tools}


def rules(*dicts):
    out = {}
    for d in dicts:
        out.update(d)
    return out


COMMON = lambda: {("drillfeed", "*"): drillfeed(), ("passes", "*"): passes()}
# The families of the steels that Table 2 covers take the Table 2 feeds; turning feeds of the
# others: the steels' (S1 and S6 give one feed for every steel and stainless), nickel and titanium
# 75 % (S7: nickel-base speeds are given up to .012 ipr where the others reach .016).
STEEL_FEEDS = const("turn", "F", 1.0)
NI_FEEDS = const("turn", "F", 0.75)
# Sawing of non-ferrous metals, irons, titanium and nickel has no figures (Known gaps): the
# group's HSS turning factor (nearest family by machinability).
SAW_FROM_TURN = {("saw", "STANDARD", "S"): lambda F: F("turn", "HSS", "S"),
                 ("saw", "STANDARD", "F"): lambda F: F("turn", "HSS", "S")}

S3_1212 = (130, 140, "Table 5 S3 1212 HSS milling (140 HR/A, 130 CD), S4 130-140")
LOWC_HSS_MILL = [s9speed("low-C steel"), s13("mild steel", "HSS"), s12("carbon steel", "HSS")]

# --- steels ------------------------------------------------------------------------------------
group("1212", "1212 cold drawn (the template)",
      merge(t2("1212 CD"), t4("1212 CD"),
            em_carbide(["S2 low-C steel (1018/1212)", "S2 leaded/free-machining steel", "S11 10XX/11XX/13XX"],
                       [s14("low-C steel")]),
            em_hss([S3_1212] + LOWC_HSS_MILL, "low-C steel"), t6("1212 CD"),
            {("light", "HSS"): [single(270, 290, "Table 3 1212 light cut (S4)")]},
            tap("1212"), s23("1212-1213", SAW_BANDS[:2]), COMMON()),
      hp=0.66, hp_src="S18 1212")
GROUPS["1212"]["anchors"][("drill", "CARBIDE")] = drill_carbide_from_hss(GROUPS["1212"]["anchors"][("drill", "HSS")])

group("1213/1215", "1213/1215 free-machining, 100-150 HB",
      merge(t2("1213/1215"),
            em_carbide(["S2 leaded/free-machining steel", "S11 10XX/11XX/13XX"], [s14("low-C steel")]),
            em_hss(LOWC_HSS_MILL, "low-C steel"), tap("1212", "1212/free-machining steel"),
            s23("1212-1213", SAW_BANDS[:2]), COMMON()),
      position=.6,
      rules=rules(STEEL_FEEDS, const("face", "F", 1.0), rule_family("face", "turn"), rule_family("drill", "turn"),
                  rule_family("ream", "turn")),
      hp=0.66, hp_src="S18 1212 (free-machining group)")


def _t2_step(lo_key, hi_key):
    """Table 2 hardness step between two rows of a group, HSS and carbide (mean over depths)."""
    a, b = T2[lo_key], T2[hi_key]
    return {"HSS": sum(y / x for x, y in zip(a[0], b[0])) / 4, "CARBIDE": sum(y / x for x, y in zip(a[1], b[1])) / 3}


def steel(key, hb, t4key, em_rows, em_hss_figs, s9feed, tapkey, saw, face_step=None, feed="normal",
          position=.5, hp=None, hp_src=""):
    a = merge(t2(key), em_carbide(em_rows, [s14("low-C steel")] if key.startswith("1018") else []),
              em_hss(em_hss_figs, s9feed), t6(key), tapkey, saw, COMMON())
    if face_step is None:
        a = merge(a, t4(t4key))
    else:
        a = merge(a, scale_group(t4(t4key), face_step[0], face_step[1], families=("face",)),
                  {k: v for k, v in t4(t4key).items() if k[0] == "facefeed"})
    a[("drill", "CARBIDE")] = drill_carbide_from_hss(a[("drill", "HSS")])
    group(key, f"{key.split()[0]} group {hb} HB", a, position=position, feed=feed,
          rules=rules(STEEL_FEEDS), hp=hp, hp_src=hp_src)


_tap_1018 = {("tap", "HSS"): [A(35, 60, cite="derived: no 1018 row in Table 8: the span of the 1212 and 1045 rows "
                                             "(S21 50-60, S22 55 and 35)", own=False)]}
steel("1018 125-175", "125-175", "1018", ["S2 low-C steel (1018/1212)", "S11 10XX/11XX/13XX"], LOWC_HSS_MILL,
      "low-C steel", _tap_1018, s23("1015-1018"), hp=0.66, hp_src="S18 1018")
steel("1018 175-225", "175-225", "1018", ["S2 low-C steel (1018/1212)", "S11 10XX/11XX/13XX"], LOWC_HSS_MILL,
      "low-C steel", _tap_1018, s23("1015-1018"), position=.4,
      face_step=(_t2_step("1018 125-175", "1018 175-225"), "Table 4 1018 row x the Table 2 hardness step 175-225/125-175"),
      hp=0.66, hp_src="S18 1018")
steel("1045 125-175", "125-175", "1045", ["S2 med-C steel (1045/4140)", "S11 10XX/11XX/13XX"],
      [s12("carbon steel", "HSS")], None, tap("1045"), s23("1045"),
      face_step=(_t2_step("1045 175-225", "1045 125-175"), "Table 4 1045 row x the Table 2 hardness step 125-175/175-225"),
      hp=0.75, hp_src="S18 1045")
steel("1045 175-225", "175-225", "1045", ["S2 med-C steel (1045/4140)", "S11 10XX/11XX/13XX"],
      [s12("carbon steel", "HSS")], None, tap("1045"), s23("1045"), position=.4, hp=0.75, hp_src="S18 1045")
for _k in ("1045 125-175", "1045 175-225"):   # no HSS end-mill feeds for medium-carbon steel
    GROUPS[_k]["rules"].update(rule_tool("em", "HSS", "CARBIDE", "F"))

# 4140 sawing: Table 9 S23 has no 4140 row; the 1045 row x S24's 4130-4140 / 1030-1055 (speed
# 199.5/199.5, rate 17.5/21). S24's own rates are about 4 x S23's for the same steels (1211-1215
# 38-47 against 1212-1213 8-11 in2/min), so they are used as a ratio only.
_s24 = S24["4130-4140"], S24["1030-1055"]
_k4140_saw = ((_s24[0][0] + _s24[0][1]) / (_s24[1][0] + _s24[1][1]), (_s24[0][2] + _s24[0][3]) / (_s24[1][2] + _s24[1][3]))
_saw_4140 = {("sawspeed", "STANDARD"): derived(s23("1045")[("sawspeed", "STANDARD")], _k4140_saw[0],
                                               "Table 9 S23 1045 row x S24 4130-4140/1030-1055 speed"),
             ("sawrate", "STANDARD"): derived(s23("1045")[("sawrate", "STANDARD")], _k4140_saw[1],
                                              "Table 9 S23 1045 row x S24 4130-4140/1030-1055 rate")}
steel("4140 175-225", "175-225", "4140", ["S2 med-C steel (1045/4140)"], [s13("low-alloy", "HSS")], None,
      tap("4140"), _saw_4140, feed="medium", hp=0.91, hp_src="S18 4140 annealed")
steel("4140 225-275", "225-275", "4140", ["S2 med-C steel (1045/4140)"], [s13("low-alloy", "HSS"), s9speed("4140 (~350 HB)")],
      "4140 (~350 HB)", tap("4140"), _saw_4140, feed="medium", position=.4,
      face_step=(_t2_step("4140 175-225", "4140 225-275"), "Table 4 4140 row x the Table 2 hardness step 225-275/175-225"),
      hp=0.91, hp_src="S18 4140 annealed")
GROUPS["4140 175-225"]["rules"].update(rule_tool("em", "HSS", "CARBIDE", "F"))

# --- stainless ---------------------------------------------------------------------------------
# 304 turning: S6 by depth with S5's 304 rows by feed (the basis of 416's own figures, so that the
# two groups are cited alike) and S4's light cut.
_304_s5 = {("turn", "HSS"): [span("feed", .008, .015, 50, 80, "Table 3 304 group finish, .008-.015 ipr (S5)"),
                             span("feed", .020, .040, 20, 40, "Table 3 304 group rough, .020-.040 ipr (S5)"),
                             at("depth", .040, 115, 135, "Table 3 304 group light cut, .040 in (S4)")],
           ("turn", "CARBIDE"): [span("feed", .008, .018, 150, 300, "Table 3 304 group finish, .008-.018 ipr (S5)"),
                                 span("feed", .010, .030, 150, 200, "Table 3 304 group rough, .010-.030 ipr (S5)"),
                                 at("depth", .040, 570, cite="Table 3 304 group light cut, .040 in (S4)")]}
_304 = merge(s6(), _304_s5,
             generic_face([s13("austenitic stainless", "HSS"), s12("304", "HSS")],
                          [s13("austenitic stainless", "CARBIDE"), s12("304", "CARBIDE"), s14("stainless")]),
             {("facefeed", "CARBIDE"): s39("stainless <270 HB")},
             em_carbide(["S2 stainless <=40 HRC", "S11 304/316"],
                        [s13("austenitic stainless", "CARBIDE"), s12("304", "CARBIDE"), s14("stainless")]),
             em_hss([s9speed("304"), s13("austenitic stainless", "HSS"), s12("304", "HSS")], "304"),
             t6("304"), tap("304"),
             {("sawspeed", "STANDARD"): [at("thick", 4, 120, cite="Table 9 S25 304, 4 in, coolant"),
                                         at("thick", 6, 80, 90, cite="Table 9 S26 302/304, 6 in solid")],
              ("sawrate", "STANDARD"): [at("thick", 6, 2, 3, cite="Table 9 S26 302/304, 6 in solid")]},
             COMMON())
_304[("drill", "CARBIDE")] = drill_carbide_from_hss(_304[("drill", "HSS")])
FACEFEED_FROM_CARBIDE = rule_tool("face", "HSS", "CARBIDE", "F")
group("304", "austenitic stainless, 304 group annealed 135-185 HB", _304, feed="hard", passes=PASSES_HARD,
      rules=rules(STEEL_FEEDS, FACEFEED_FROM_CARBIDE), hp=1.04, hp_src="S18 304")

# 316: S12 gives 316 against 304 for milling (HSS 7.5/10, carbide 25/37.5 m/min); the families
# without 316 figures take the 304 group's x that ratio.
_k316 = {"HSS": S12["316"][0] / S12["304"][0], "CARBIDE": S12["316"][1] / S12["304"][1], "STANDARD": S12["316"][0] / S12["304"][0]}
_316 = merge(scale_group({k: v for k, v in _304.items() if k[0] in ("turn", "drill", "ream", "tap", "sawspeed")},
                         _k316, "304 group x S12 316/304"),
             {k: v for k, v in _304.items() if k[0] in ("turnfeed", "sawrate", "facefeed", "drillfeed", "passes")},
             generic_face([s12("316", "HSS")], [s12("316", "CARBIDE"), s14("stainless")]),
             em_carbide(["S2 stainless <=40 HRC", "S11 304/316"], [s12("316", "CARBIDE"), s14("stainless")]),
             em_hss([s12("316", "HSS")]))
_316[("emfeed", "HSS")] = derived(_304[("emfeed", "HSS")], 1.0, "Table 5 S9 304 row (the 304/316 group)")
group("316", "austenitic stainless, 316 group", _316, position=.45, feed="hard", passes=PASSES_HARD,
      rules=rules(STEEL_FEEDS, FACEFEED_FROM_CARBIDE), hp=1.04, hp_src="S18 304 (nearest group)")

# 416: its own Table 3 rows (S5): HSS finish 75-120 fpm at .008-.018 ipr, rough 30-60 at
# .015-.040; carbide finish 225-450 at .005-.015, rough 225-300 at .010-.030.
_416_turn = {("turn", "HSS"): [span("feed", .008, .018, 75, 120, "Table 3 416 finish, .008-.018 ipr (S5)"),
                               span("feed", .015, .040, 30, 60, "Table 3 416 rough, .015-.040 ipr (S5)")],
             ("turn", "CARBIDE"): [span("feed", .005, .015, 225, 450, "Table 3 416 finish, .005-.015 ipr (S5)"),
                                   span("feed", .010, .030, 225, 300, "Table 3 416 rough, .010-.030 ipr (S5)")]}
_416 = merge(_416_turn, generic_face(cc=[s14("stainless")]), {("facefeed", "CARBIDE"): s39("stainless <270 HB")},
             em_carbide(["S2 stainless <=40 HRC"], [s14("stainless")]), t6("416 A"), tap("416"),
             {("sawspeed", "STANDARD"): [at("thick", 6, 140, 150, cite="Table 9 S26 416/430F 155-195 HB, 6 in")],
              ("sawrate", "STANDARD"): [at("thick", 6, 4, 6, cite="Table 9 S26 416/430F 155-195 HB, 6 in")]},
             COMMON())
_416[("drill", "CARBIDE")] = drill_carbide_from_hss(_416[("drill", "HSS")])
STAINLESS_HSS_MILL = rules(rule_hss_from_carbide("face", "turn"), rule_hss_from_carbide("em", "turn"),
                           rule_tool("em", "HSS", "CARBIDE", "F"), FACEFEED_FROM_CARBIDE)
group("416 A", "free-machining martensitic stainless, 416 annealed 135-185 HB", _416, position=.6, feed="medium",
      rules=rules(STEEL_FEEDS, STAINLESS_HSS_MILL), hp=0.92, hp_src="S18 416")
# Hardened 416: its own Table 6 figures; the other families the annealed group x the Table 6
# drilling step (HSS 40/90, carbide reamer 150/250).
_kqt = {"HSS": T6["416 QT"][0] / T6["416 A"][0], "CARBIDE": T6["416 QT"][2] / T6["416 A"][2]}
_kqt["STANDARD"] = _kqt["HSS"]
_416qt = merge(scale_group({k: v for k, v in _416.items() if k[0] in ("turn", "face", "em", "tap", "sawspeed")},
                           _kqt, "416 annealed x Table 6 416 QT/A drilling step"),
               {k: v for k, v in _416.items() if k[0] in ("emfeed", "sawrate", "drillfeed", "passes")},
               t6("416 QT"))
_416qt[("drill", "CARBIDE")] = drill_carbide_from_hss(_416qt[("drill", "HSS")])
# S39's stainless row stops at 270 HB: the harder stainless groups take the annealed group's face-mill feeds.
group("416 QT", "free-machining martensitic stainless, 416 hardened 275-325 HB", _416qt, position=.45, feed="hard",
      passes=PASSES_HARD, rules=rules(STEEL_FEEDS, STAINLESS_HSS_MILL,
                                      {("face", "CARBIDE", "F"): lambda F: F("416 A", "face", "CARBIDE", "F")}),
      hp=0.92, hp_src="S18 416")

# 17-4PH: S36 drilling (HSS-Co 49 fpm), S9 end mills, S2 carbide end mills (stainless <= 40 HRC),
# S14 stainless milling; turning, tapping and sawing: the 304 group x S36/S2 drilling 49/55.
_kph = 49 / T6["304"][0]
_ph = merge(scale_group({k: v for k, v in _304.items() if k[0] in ("turn", "tap", "sawspeed")}, _kph,
                        "304 group x 17-4PH/304 drilling (S36 49 / S2 55)"),
            {k: v for k, v in _304.items() if k[0] in ("turnfeed", "sawrate", "drillfeed", "passes")},
            generic_face(cc=[s14("stainless")]),
            em_carbide(["S2 stainless <=40 HRC"], [s14("stainless")]), em_hss([s9speed("17-4PH")], "17-4PH"),
            {("drill", "HSS"): [single(49, cite="Table 6 17-4PH-type PH stainless 150-200, HSS-Co (S36)")]})
_ph[("drill", "CARBIDE")] = drill_carbide_from_hss(_ph[("drill", "HSS")])
_ph[("ream", "HSS")] = ream_from_drill(_ph[("drill", "HSS")])
_ph[("ream", "CARBIDE")] = ream_from_drill(_ph[("drill", "CARBIDE")])
group("17-4PH", "precipitation-hardening stainless, 17-4PH group", _ph, position=.45, feed="hard",
      passes=PASSES_HARD, rules=rules(STEEL_FEEDS, rule_hss_from_carbide("face", "em"), FACEFEED_FROM_CARBIDE,
                                      {("face", "CARBIDE", "F"): lambda F: F("304", "face", "CARBIDE", "F")}),
      hp=1.04, hp_src="S18 304 (nearest group; S17 gives 0.79-2.38)")

# --- aluminium ---------------------------------------------------------------------------------
S7_FEEDS = (.004, .008, .016)
for _c, _pos in (("CD", .55), ("ST&A", .45)):
    _al = merge({("turn", "HSS"): [at("depth", .040, 500, 600, "Table 3 6061-T6 light cut, .040 in (S4)")],
                 ("light", "HSS"): [single(500, 600, "Table 3 6061-T6 light cut (S4)")],
                 ("turn", "CARBIDE"): s7_turn((1640, 985, 655), S7_FEEDS, "2024/6061/7075")},
                generic_face([s13("soft wrought aluminium", "HSS"), s12("6061", "HSS")],
                             [s13("soft wrought aluminium", "CARBIDE"), s12("6061", "CARBIDE"), s14("6061")]),
                em_carbide(["S10 2024/6061"], [s13("soft wrought aluminium", "CARBIDE"), s12("6061", "CARBIDE"),
                                               s14("6061")]),
                em_hss([s9speed("aluminium"), s13("soft wrought aluminium", "HSS"), s12("6061", "HSS")], "aluminium"),
                t6("Al " + _c), tap("Al", "6061/2024"), COMMON())
    _d, _, _r, _row = T6["Al " + _c]
    _al[("drill", "HSS")] = [single(_d, m(S12_DRILL["6061"][0]), f"Table 6 {_row} HSS drill (S2) {_d}; "
                                    f"6061 135 m/min (S12)")]
    _al[("drill", "CARBIDE")] = [single(m(S12_DRILL["6061"][1]), cite="Table 6 6061 carbide drill 310 m/min (S12)")]
    group("Al " + _c, f"wrought aluminium, {_c} (6061-T6 / 2024-T3 group)", _al, position=_pos,
          rules=rules(STEEL_FEEDS, SAW_FROM_TURN, FACEFEED_FROM_CARBIDE,
                      const("face", "F", 1.0, ("CARBIDE",))),
          hp=0.41, hp_src="S18 6061/2024")

# --- copper alloys -----------------------------------------------------------------------------
_cu_turn = s7_turn((1280, 1050, 885), S7_FEEDS, "copper alloys")
_c360 = merge({("turn", "HSS"): [at("depth", .040, 300, 350, "Table 3 C360 group light cut, .040 in (S4)")],
               ("light", "HSS"): [single(300, 350, "Table 3 C360 group light cut (S4)")],
               ("turn", "CARBIDE"): _cu_turn},
              generic_face([s13("brass", "HSS"), s12("soft brass", "HSS")],
                           [s13("brass", "CARBIDE"), s12("soft brass", "CARBIDE"), s14("copper alloy")]),
              em_carbide(["S10 yellow/high-lead brass", "S2 brass/bronze"],
                         [s13("brass", "CARBIDE"), s12("soft brass", "CARBIDE"), s14("copper alloy")]),
              em_hss([s13("brass", "HSS"), s12("soft brass", "HSS")]),
              {("drill", "HSS"): [single(m(S12_DRILL["C360"][0]), cite="Table 6 C360 HSS drill 115 m/min (S12)")],
               ("drill", "CARBIDE"): [single(m(S12_DRILL["C360"][1]), cite="Table 6 C360 carbide drill 350 m/min (S12)")]},
              tap("C360"), COMMON())
_c360[("ream", "HSS")] = ream_from_drill(_c360[("drill", "HSS")])
_c360[("ream", "CARBIDE")] = ream_from_drill(_c360[("drill", "CARBIDE")])
group("C360", "free-cutting (leaded) brass, C36000 group", _c360, position=.7,
      rules=rules(STEEL_FEEDS, SAW_FROM_TURN, rule_tool("em", "HSS", "CARBIDE", "F"), FACEFEED_FROM_CARBIDE,
                  const("face", "F", 1.0, ("CARBIDE",))),
      hp=0.37, hp_src="S18 C360")


def _bronze_over_c360(F):
    """Unleaded copper alloys against C360 where neither has figures of its own: S9 bronze end
    milling against S13/S12 brass end milling (HSS)."""
    return F("em", "HSS", "S") / F("C360", "em", "HSS", "S")


_bz = merge({("turn", "CARBIDE"): _cu_turn}, generic_face(cc=[s14("copper alloy")]),
            em_carbide(["S2 brass/bronze"], [s14("copper alloy")]),
            em_hss([s9speed("bronze")], "bronze"), COMMON())
group("bronze", "unleaded copper alloys (copper, brasses, bronzes, copper-nickel)", _bz, position=.3, feed="medium",
      rules=rules(STEEL_FEEDS, SAW_FROM_TURN, FACEFEED_FROM_CARBIDE, const("face", "F", 1.0, ("CARBIDE",)),
                  {("turn", "HSS", "S"): lambda F: F("C360", "turn", "HSS", "S") * F("turn", "CARBIDE", "S")
                   / F("C360", "turn", "CARBIDE", "S"),
                   ("face", "HSS", "S"): lambda F: F("C360", "face", "HSS", "S") * F("face", "CARBIDE", "S")
                   / F("C360", "face", "CARBIDE", "S")},
                  {(fam, t, "S"): (lambda F, fam=fam, t=t: F("C360", fam, t, "S") * _bronze_over_c360(F))
                   for fam in ("drill", "ream", "tap") for t in ("HSS", "CARBIDE")}),
      hp=0.37, hp_src="S18 C360 (nearest group)")

# --- cast irons --------------------------------------------------------------------------------
_gray_turn = {("turn", "HSS"): [at("depth", .040, 145, 215, "Table 3 gray iron class 20-40 light cut, .040 in (S4)")],
              ("light", "HSS"): [single(145, 215, "Table 3 gray iron class 20-40 light cut (S4)")],
              ("turn", "CARBIDE"): s7_turn((1800, 1180, 885), S7_FEEDS, "gray iron (120-290 HB)")}
IRON_RULES = rules(STEEL_FEEDS, SAW_FROM_TURN, FACEFEED_FROM_CARBIDE)


def gray(key, cls, s9rows, position):
    a = merge(_gray_turn, generic_face([s13("gray iron", "HSS")], [s13("gray iron", "CARBIDE"), s14("iron")]),
              {("facefeed", "CARBIDE"): s39("gray iron")},
              em_carbide(["S2 gray/malleable iron", "S11 gray iron"], [s13("gray iron", "CARBIDE"), s14("iron")]),
              em_hss([s9speed(r) for r in s9rows] + [s13("gray iron", "HSS")], s9rows),
              t6(key), tap("gray", "gray iron"), COMMON())
    a[("drill", "CARBIDE")] = drill_carbide_from_hss(a[("drill", "HSS")])
    group(key, f"gray iron class {cls}", a, position=position, rules=IRON_RULES,
          hp=(0.56 + 0.73) / 2, hp_src="S18 gray iron class 30 (midpoint of 0.56-0.73)")
    return a


gray("gray 20", "20", ["cast iron soft"], .65)
gray("gray 25", "25", ["cast iron soft"], .55)
# Class 30-40 (187-241 HB, Table 1) spans S9's soft and hard cast iron.
_g3040 = gray("gray 30-40", "30-40", ["cast iron soft", "cast iron hard"], .45)
# Class 45-50: class 30-40 x S8's gray iron 220-260 HB / 190-220 HB (60/70); S7 and S9's hard
# row cover it directly.
_k4550 = 60 / 70
_g4550 = merge(scale_group({k: v for k, v in _g3040.items() if k[0] in ("turn", "light", "face", "drill", "ream", "tap")
                            and k != ("turn", "CARBIDE")}, _k4550, "gray class 30-40 x S8 220-260/190-220 HB (60/70)"),
               {k: v for k, v in _g3040.items() if k[0] in ("facefeed", "emfeed", "drillfeed", "passes")
                or k == ("turn", "CARBIDE")},
               em_carbide(["S2 gray/malleable iron", "S11 gray iron"], [s13("gray iron", "CARBIDE"), s14("iron")]),
               em_hss([s9speed("cast iron hard"), s13("gray iron", "HSS")], "cast iron hard"))
group("gray 45-50", "gray iron class 45-50", _g4550, position=.35, feed="medium", rules=IRON_RULES,
      hp=(0.56 + 0.73) / 2, hp_src="S18 gray iron class 30 (midpoint of 0.56-0.73)")

_duc_over_gray = sum(d / g for d, g in zip((1215, 885, 690), (1800, 1180, 885))) / 3
# S9's cast iron rows: ferritic ductile (60-40-18, 65-45-12) is soft; pearlitic 80-55-06 (187-255 HB)
# spans soft and hard, as gray class 30-40 does.
for _key, _t6, _s9, _tapk, _pos, _feed in (("ductile A", "ductile A", ("cast iron soft",), "ductile A", .55, "normal"),
                                           ("ductile B", "ductile B", ("cast iron soft", "cast iron hard"), "ductile B",
                                            .4, "medium")):
    _d = merge({("turn", "HSS"): derived(_gray_turn[("turn", "HSS")], _duc_over_gray,
                                         "gray iron light cut x S7 ductile/gray (Table 3)"),
                ("light", "HSS"): derived(_gray_turn[("light", "HSS")], _duc_over_gray,
                                          "gray iron light cut x S7 ductile/gray (Table 3)"),
                ("turn", "CARBIDE"): s7_turn((1215, 885, 690), S7_FEEDS, "ductile iron (130-260 HB)")},
               generic_face(cc=[s14("iron")]), {("facefeed", "CARBIDE"): s39("ductile iron")},
               em_carbide(["S2 ductile iron"], [s14("iron")]), em_hss([s9speed(r) for r in _s9], _s9),
               t6(_t6), tap(_tapk, "ductile"), COMMON())
    _d[("drill", "CARBIDE")] = drill_carbide_from_hss(_d[("drill", "HSS")])
    group(_key, {"ductile A": "ferritic ductile iron, 60-40-18 / 65-45-12",
                 "ductile B": "pearlitic ductile iron, 80-55-06"}[_key], _d, position=_pos, feed=_feed,
          rules=rules(IRON_RULES, rule_hss_from_carbide("face", "em")),
          hp=(0.63 + 0.73) / 2, hp_src="S18 ductile (midpoint of 0.63-0.73)")

# --- titanium, nickel --------------------------------------------------------------------------
# Titanium turning has no figures (Table 3: not found): the drilling factors (nearest family).
_ti = merge(generic_face(cc=[s14("titanium")]), {("facefeed", "CARBIDE"): s39("Ti alloy")},
            em_carbide(["S11 Ti-6Al-4V"], [s14("titanium")]), em_hss([s9speed("Ti-6Al-4V")], "Ti-6Al-4V"),
            {("drill", "HSS"): [single(39, cite="Table 6 Ti alpha/alpha-beta 300-360 HB, HSS-Co (S36)")],
             ("drill", "CARBIDE"): [single(50, 80, cite="Table 6 Ti-6Al-4V carbide drill (S40)")]},
            tap("Ti", "Ti-6Al-4V"), COMMON())
_ti[("ream", "HSS")] = ream_from_drill(_ti[("drill", "HSS")])
_ti[("ream", "CARBIDE")] = ream_from_drill(_ti[("drill", "CARBIDE")])
group("Ti-6Al-4V", "titanium alloys, alpha/alpha-beta", _ti, feed="hard", passes=PASSES_HARD,
      rules=rules(NI_FEEDS, SAW_FROM_TURN, FACEFEED_FROM_CARBIDE, rule_family("turn", "drill"),
                  rule_hss_from_carbide("face", "em")),
      hp=1.05, hp_src="S18 Ti-6Al-4V")

# Nickel-base: S38 by hardness (<=300 HB: HSS 40-70, carbide 175-225; >300 HB: 10-20, 30-70, at
# the .040 in row, as the reference's other single turning figures, S4's light cuts; the
# template's shape gives the heavier cuts), S7 carbide by feed for the IN718 class, S11 and S9
# end mills, S37 drilling, Table 8 IN718 tapping (the figures name IN718 without its condition:
# the annealed group takes the upper part of the shared ranges, the aged one the lower).
_ni_em = merge(em_carbide(["S11 Inconel/Hastelloy"]), em_hss([s9speed("Inconel")], "Inconel"))
_ni_common = merge({("drill", "HSS"): [single(10, 20, cite="Table 6 Inconel 718 HSS drill (S37)")]},
                   {("facefeed", "CARBIDE"): s39("heat-resistant alloy", .079)}, tap("IN718"), COMMON())
_ni_common[("drill", "CARBIDE")] = drill_carbide_from_hss(_ni_common[("drill", "HSS")])
_ni_common[("ream", "HSS")] = ream_from_drill(_ni_common[("drill", "HSS")])
_ni_common[("ream", "CARBIDE")] = ream_from_drill(_ni_common[("drill", "CARBIDE")])
NI_RULES = rules(NI_FEEDS, SAW_FROM_TURN, FACEFEED_FROM_CARBIDE, rule_family("face", "em"))
_ni_soft = merge({("turn", "HSS"): [at("depth", .040, 40, 70, "Table 3 harder nickel alloys <=300 HB (S38), at .040 in")],
                  ("turn", "CARBIDE"): s7_turn((200, 150, 115), (.004, .008, .012), "Ni-base (IN718 class)")
                  + [at("depth", .040, 175, 225, "Table 3 harder nickel alloys <=300 HB (S38), at .040 in")]},
                 _ni_em, _ni_common)
group("Ni soft", "nickel-base alloys up to 300 HB (Inconel 718 class, annealed)", _ni_soft, position=.6, feed="hard",
      passes=PASSES_HARD, rules=NI_RULES, hp=1.69, hp_src="S18 IN718")
_ni_step = {"HSS": 15 / 55, "CARBIDE": 50 / 200}
_ni_hard = merge({("turn", "HSS"): [at("depth", .040, 10, 20, "Table 3 harder nickel alloys >300 HB (S38), at .040 in")],
                  ("turn", "CARBIDE"): [at("depth", .040, 30, 70, "Table 3 harder nickel alloys >300 HB (S38), at .040 in")]},
                 scale_group({k: v for k, v in _ni_em.items() if k[0] == "em"}, _ni_step,
                             "the <=300 HB group x S38 >300/<=300 HB (HSS 15/55, carbide 50/200)"),
                 {k: v for k, v in _ni_em.items() if k[0] == "emfeed"}, _ni_common)
group("Ni hard", "nickel-base alloys over 300 HB (aged)", _ni_hard, position=.35, feed="hard",
      passes=PASSES_HARD, rules=NI_RULES, hp=1.69, hp_src="S18 IN718")

# Pairs of groups whose speeds must keep their order (faster, slower, operations or "*"): the
# hardness ladders within a family, and the machinability order across families.
ORDER = [
    ("1213/1215", "1212", "*"), ("1212", "1018 125-175", "*"), ("1018 125-175", "1018 175-225", "*"),
    ("1018 125-175", "1045 125-175", "*"), ("1018 175-225", "1045 175-225", "*"),
    ("1045 125-175", "1045 175-225", "*"), ("4140 175-225", "4140 225-275", "*"),
    ("416 A", "416 QT", "*"), ("416 A", "304", "*"), ("304", "316", "*"), ("304", "17-4PH", "*"),
    ("Al CD", "Al ST&A", "*"), ("C360", "bronze", "*"), ("Al CD", "C360", "11 14 26"), ("Al ST&A", "C360", "11 14 26"),
    ("gray 20", "gray 25", "*"), ("gray 25", "gray 30-40", "*"), ("gray 30-40", "gray 45-50", "*"),
    ("ductile A", "ductile B", "*"),
    ("Ni soft", "Ni hard", "*"), ("Ti-6Al-4V", "Ni soft", "*"), ("316", "Ni soft", "*"),
]
