#!/usr/bin/env python3
"""Writes data/archive/materials.csv, the archive materials with their 310 DATA percentages.

Every percentage is relative to the template material "1212" (cold drawn, 150-200 HB), whose
tables in data/starter/template/ are built on the same figures. The figures below are copied from
the machining reference (machining-data.md); S1.. are its source keys and "Table n" its tables.

How DATA is made: each material names a cutting-data group (GROUPS below) and, rarely, a hardness.
A group gives speed ratios for HSS and carbide and a feed ratio for each family of operations,
each the group's figure divided by 1212's figure from the same source. The families are spread
over the 31 coefficient groups and 5 tool kinds of an archive row by spread_data().

Usage: generate_archive.py [--factors]   (--factors prints the group table as markdown instead)
Python 3 standard library only; the output is deterministic.
"""
import csv
import io
import os
import sys

# ---------------------------------------------------------------------------------------------
# Figures from the reference
# ---------------------------------------------------------------------------------------------

# S1 Table 2, turning. HSS fpm at depth .040/.150/.300/.625, coated carbide fpm at .040/.150/.300,
# feeds in ipr at the same depths (HSS list, then carbide list).
T2 = {
    "1212 CD": ([210, 160, 125, 100], [1225, 800, 650], [.007, .015, .020, .030], [.007, .015, .020]),
    "1213/1215": ([295, 225, 175, 140], [1300, 850, 675], [.008, .015, .020, .030], [.007, .015, .020]),
    "1018 125-175": ([150, 125, 100, 80], [950, 625, 500], [.007, .015, .020, .030], [.007, .015, .020]),
    "1018 175-225": ([145, 115, 95, 75], [850, 550, 450], [.007, .015, .020, .030], [.007, .015, .020]),
    "1045 125-175": ([140, 115, 90, 70], [925, 600, 475], [.007, .015, .020, .030], [.007, .015, .020]),
    "1045 175-225": ([130, 100, 85, 65], [785, 525, 415], [.007, .015, .020, .030], [.007, .015, .020]),
    "4140 175-225": ([135, 105, 80, 65], [650, 525, 400], [.007, .015, .020, .030], [.007, .015, .020]),
    "4140 225-275": ([115, 90, 70, 55], [600, 475, 375], [.007, .015, .020, .030], [.007, .015, .020]),
    # S6 (Table 3), 321 as the proxy of the 304 group, same depths; coated carbide .040/.150/.300
    "321 (S6)": ([110, 90, 70, 55], [525, 450, 350], [.007, .015, .020, .030], [.007, .015, .020]),
}
# S4 (Table 3), light cuts (.004 ipr, .040 in): HSS and carbide fpm, range midpoints
S4 = {"1212": (280, 932.5), "304": (125, 570), "6061-T6": (550, 2820), "C360": (325, 1170),
      "gray iron": (180, 410)}
# S5 (Table 3), 416 against 304, rough and finish midpoints: HSS 45/30 and 97.5/65, carbide 262.5/175, 337.5/225
S5_416_OVER_304 = ((45 / 30 + 97.5 / 65) / 2, (262.5 / 175 + 337.5 / 225) / 2)
# S7 (Table 3), carbide fpm at .004/.008/.016 ipr
S7_GRAY = [1800, 1180, 885]
S7_DUCTILE = [1215, 885, 690]
# S38 (Table 3), nickel alloys, HSS and carbide range midpoints: <=300 HB and >300 HB
S38_SOFT = (55, 200)
S38_HARD = (15, 50)
# S7 Ni-base feeds stop at .012 ipr where the other materials go to .016
S7_NI_FEED = .012 / .016

# S1 Table 4, face milling, HSS and carbide fpm at .040/.150/.300 (feeds equal for all rows)
T4 = {
    "1212 CD": ([250, 190, 150], [1100, 715, 560]),
    "1018": ([210, 160, 125], [1075, 730, 565]),
    "1045": ([160, 125, 100], [840, 625, 485]),
    "4140": ([175, 135, 115], [825, 570, 450]),
}
# S13 (Table 5) milling speeds HSS / carbide, m/min: the same ratio in sfm
S13 = {"mild steel": (25, 70), "low-alloy": (20, 60), "austenitic": (12, 45), "gray iron": (25, 60),
       "soft wrought Al": (120, 270), "brass": (120, 250)}
# S12 (Table 5) 316 against 304 milling, HSS 7.5/10, carbide 25/37.5
S12_316_OVER_304 = (7.5 / 10, 25 / 37.5)
# S9 (Table 5) end mills: sfm rough/finish; ipt at 1/4 in and at 1 in and larger
S9 = {"low-C steel": ((75, 90), (.001, .004)), "17-4PH": ((35, 50), (.0005, .003)),
      "Ti-6Al-4V": ((25, 40), (.002, .004)), "Inconel": ((30, 40), (.0002, .003)),
      "aluminium": ((600, 800), (.003, .009)), "bronze": ((250, 300), (.003, .007))}
# S14 (Table 5) carbide milling, m/min range midpoints
S14 = {"low-C steel": 147.5, "titanium": 52.5}
# S11 (Table 5) carbide end mills: sfm midpoint and ipt at 1/8 3/16 1/4 3/8 1/2 5/8 3/4 1
S11 = {"10XX": (200, [.0005, .001, .0015, .002, .003, .004, .005, .006]),
       "304/316": (175, [.0001, .0002, .0005, .001, .0015, .002, .003, .004]),
       "Ti-6Al-4V": (150, [.0005, .0005, .0005, .001, .001, .0015, .002, .004]),
       "Inconel": (50, [.0005, .0005, .001, .001, .002, .0025, .003, .004])}
# S2 (Table 5) carbide end mills: sfm midpoint and ipt at 1/8 1/4 1/2 3/4 1
S2_EM = {"low-C steel": (275, [.0005, .001, .003, .0045, .0065]),
         "leaded": (275, [.0005, .0013, .003, .004, .0065]),
         "med-C steel": (212.5, [.0005, .001, .002, .004, .005]),
         "stainless": (300, [.0005, .001, .003, .004, .006]),
         "gray/malleable": (300, [.0005, .001, .003, .005, .007]),
         "ductile": (237.5, [.0005, .001, .002, .003, .005]),
         "brass/bronze": (375, [.001, .002, .003, .004, .005])}
# S10 (Table 5) ipt at 1/8 3/16 1/4 3/8 1/2 5/8 3/4 1
S10 = {"2024/6061": [.001, .002, .002, .003, .004, .005, .006, .007],
       "brass": [.001, .001, .002, .0025, .003, .004, .004, .005]}

# S2 Table 6, drilling and reaming fpm: HSS drill, HSS reamer, carbide reamer
T6 = {
    "1212 CD": (125, 80, 350),
    "1018 125-175": (90, 60, 275), "1018 175-225": (70, 45, 200),
    "1045 125-175": (90, 60, 250), "1045 175-225": (75, 50, 200),
    "4140 175-200": (90, 60, 250), "4140 200-250": (80, 50, 225),
    "304 A": (55, 35, 150),
    "416 A": (90, 60, 250), "416 CD": (70, 45, 200), "416 QT": (40, 25, 150),
    "Al CD": (400, 400, 800), "Al ST&A": (350, 350, 750),
    "gray 20": (100, 65, 300), "gray 25": (90, 60, 225), "gray 30-40": (80, 55, 180),
    "ductile 60-40-18": (100, 65, 300), "ductile 80-55-06": (70, 45, 225),
}
S36_17_4PH = 49       # HSS-Co drill, fpm
S36_TI = 39           # HSS-Co drill, fpm
S40_TI_CC = 65        # carbide drill, 50-80 fpm midpoint
S37_IN718 = 15        # HSS drill, 10-20 fpm midpoint
S12_DRILL = {"C360": (377, 1148), "6061": (443, 1017)}   # HSS, carbide fpm (m/min x 3.281)
CC_DRILL_OVER_HSS = 2.5   # the template's carbide drill = HSS x 2.5 (11-CARBIDE.csv)

# S22 (Table 8) tapping, fpm; S21 for 4140 against 1045
S22 = {"1212": 55, "1045": 35, "304": 20, "416": 15, "Al": 80, "C360": 60, "gray": 70,
       "ductile": 50, "Ti": 10, "IN718": 10}
S21_4140_OVER_1045 = 41 / 55

# S24 (Table 9) band saw: speed fpm and cut rate in2/min, range midpoints
S24 = {"1211-1215": (290, 42.5), "1015-1026": (268.5, 32.5), "1030-1055": (199.5, 21),
       "4130-4140": (199.5, 17.5)}
# S26 (Table 9) 6 in solid: 302/304 85 fpm 2.5 in2/min; 416/430F 145 fpm 5 in2/min; against the
# template's 6 in row (S23 1212 1-3 in figures carried to 3-6 in: 291 fpm, 14.14 in2/min)
S26 = {"304": (85, 2.5), "416": (145, 5)}
TEMPLATE_SAW_6IN = (320 * 250 / 275, 11 * 13.5 / 10.5)

# S33 (Table 7) hardness rule: 80 fpm at 100 HB, minus 10 fpm per further 50 HB
def s33(hb):
    return 80 - 10 * (hb - 100) / 50

# Table 7: "use the low end for hard materials". Low end of the S2 feed range at 1/16 1/8 3/16 1/4
# 3/8 1/2 3/4 1 in against the S33 rule (.001 per 1/16 in) that the template uses.
S2_LOW = [.001, .001, .002, .002, .004, .004, .007, .007]
S33_FEED = [.001, .002, .003, .004, .006, .008, .012, .016]
FEED_CLASS = {"normal": 1.0}
FEED_CLASS["hard"] = sum(a / b for a, b in zip(S2_LOW, S33_FEED)) / len(S2_LOW)
FEED_CLASS["medium"] = (1.0 + FEED_CLASS["hard"]) / 2   # halfway, interpolated

# S27 (Table 11) threading passes: top of each V-form range against its bottom, mean (~1.25);
# the template takes the bottom, difficult materials take the top
PASSES_HARD = sum(b / a for a, b in [(4, 5), (5, 6), (6, 8), (8, 10), (9, 12), (12, 15), (14, 16)]) / 7

# Table 10 unit power, hp per in3/min: S18 (kc-based) is the one basis used for HPTURN
S18_HP = {"1212": 0.66, "1018": 0.66, "1045": 0.75, "4140": 0.91, "304": 1.04, "416": 0.92,
          "6061/2024": 0.41, "C360": 0.37, "gray iron": (0.56 + 0.73) / 2, "ductile": (0.63 + 0.73) / 2,
          "Ti-6Al-4V": 1.05, "IN718": 1.69}

# Drilling and milling unit power from turning: the ratio of the editor's default drill and mill
# unit powers to its default turning unit power for a new material of the same class.
CLASS_HP_RATIO = {0: (0.8 / 0.88, 0.88 / 0.88), 1: (0.88 / 1.04, 1.12 / 1.04), 2: (0.128 / 0.2, 0.256 / 0.2),
                  3: (0.384 / 0.572, 0.512 / 0.572), 4: (0.8 / 0.56, 0.48 / 0.56), 5: (0.88 / 1.04, 1.12 / 1.04),
                  6: (0.8 / 0.88, 0.88 / 0.88)}

# ---------------------------------------------------------------------------------------------
# Ratio helpers
# ---------------------------------------------------------------------------------------------

def mean_ratio(a, b):
    pairs = list(zip(a, b))
    return sum(x / y for x, y in pairs) / len(pairs)

def t2(key):
    """S1/S6 turning against 1212 CD: (HSS, carbide, feed)."""
    h, c, fh, fc = T2[key]
    bh, bc, bfh, bfc = T2["1212 CD"]
    return mean_ratio(h, bh), mean_ratio(c, bc), mean_ratio(fh + fc, bfh + bfc)

def t4(key):
    h, c = T4[key]
    bh, bc = T4["1212 CD"]
    return mean_ratio(h, bh), mean_ratio(c, bc)

MILD = t4("1018")   # S1 mild steel (1018) face milling against 1212: links S13/S9/S14 to the template

def s13(key):
    h, c = S13[key]
    mh, mc = S13["mild steel"]
    return h / mh * MILD[0], c / mc * MILD[1]

def s9_speed(key):
    (r, f), _ = S9[key]
    (br, bf), _ = S9["low-C steel"]
    return (r / br + f / bf) / 2

def s2_feed(key):
    return mean_ratio(S2_EM[key][1], S2_EM["low-C steel"][1])

def t6(key):
    d, r, c = T6[key]
    bd, br, bc = T6["1212 CD"]
    return d / bd, r / br, c / bc

def s4(key):
    h, c = S4[key]
    return h / S4["1212"][0], c / S4["1212"][1]

# ---------------------------------------------------------------------------------------------
# Cutting-data groups. Each family: (HSS speed ratio, carbide speed ratio); feeds separately.
#   turn  - turning, form, cutoff, threading speed, hollow mill, bore, trepan, burnish
#   mill  - face/slab/side mills, end mills, gears (feed: mill_feed)
#   drill - drill, gun drill, counterbore (feed: the feed class)
#   ream  - rough and finish ream (feed: the feed class)
#   tap   - tap, thread die, broach speed
#   saw   - band and circular saw (speed, feed)
# ---------------------------------------------------------------------------------------------

GROUPS = {}

def group(key, text, sources, turn, mill, drill, ream, tap, saw, turn_feed=1.0, mill_feed=1.0,
          feed="normal", passes=1.0, hp=None, hp_src=""):
    GROUPS[key] = dict(text=text, sources=sources, turn=turn, mill=mill, drill=drill, ream=ream, tap=tap,
                       saw=saw, turn_feed=turn_feed, mill_feed=mill_feed, feed=feed, passes=passes, hp=hp,
                       hp_src=hp_src)

def scaled(pair, k):
    return (pair[0] * k[0], pair[1] * k[1]) if isinstance(k, tuple) else (pair[0] * k, pair[1] * k)

def both(x):
    return (x, x)

def drill_pair(key):
    d, _, c = t6(key)
    return (d, c)     # carbide drilling scales like carbide reaming: no carbide drill speeds for steel

def ream_pair(key):
    _, r, c = t6(key)
    return (r, c)

# --- steels ------------------------------------------------------------------------------------
group("1212", "1212 cold drawn (the template)", "all figures of the template",
      both(1), both(1), both(1), both(1), both(1), both(1), hp=S18_HP["1212"], hp_src="S18 1212")

_fm = t2("1213/1215")
group("1213/1215", "1213/1215 free-machining, 100-150 HB",
      "S1 T2 1213/1215; S2 T5 leaded/free-machining feeds; S20 T8 (1212/free-machining row); S24 T9 1211-1215; "
      "milling, drilling, reaming from the turning ratio (nearest group)",
      _fm[:2], _fm[:2], _fm[:2], _fm[:2], both(1), both(1), turn_feed=_fm[2], mill_feed=s2_feed("leaded"),
      hp=S18_HP["1212"], hp_src="S18 1212 (free-machining group)")

def saw24(key):
    s, f = S24[key]
    return (s / S24["1211-1215"][0], f / S24["1211-1215"][1])

_tap_1018 = (S22["1212"] + S22["1045"]) / 2 / S22["1212"]   # no 1018 row: halfway between 1212 and 1045
for hb in ("125-175", "175-225"):
    _t = t2("1018 " + hb)
    if hb == "125-175":
        _mill = t4("1018")
    else:   # S1 T4 has 1018 at 125-175 only: carry the T2 hardness step
        _lo = t2("1018 125-175")
        _mill = (t4("1018")[0] * _t[0] / _lo[0], t4("1018")[1] * _t[1] / _lo[1])
    group("1018 " + hb, f"low-carbon steel, 1018 group {hb} HB",
          f"S1 T2/T4 1018 group; S2 T6 1018 {hb}; S22 T8 halfway 1212-1045; S24 T9 1015-1026; S2 T5 low-C feeds",
          _t[:2], _mill, drill_pair("1018 " + hb), ream_pair("1018 " + hb), both(_tap_1018),
          saw24("1015-1026"), turn_feed=_t[2], mill_feed=s2_feed("low-C steel"),
          hp=S18_HP["1018"], hp_src="S18 1018")

for hb in ("125-175", "175-225"):
    _t = t2("1045 " + hb)
    if hb == "175-225":
        _mill = t4("1045")
    else:
        _hi = t2("1045 175-225")
        _mill = (t4("1045")[0] * _t[0] / _hi[0], t4("1045")[1] * _t[1] / _hi[1])
    group("1045 " + hb, f"medium-carbon steel, 1045 group {hb} HB",
          f"S1 T2/T4 1045 group; S2 T6 1045 {hb}; S22 T8 1045; S24 T9 1030-1055; S2 T5 medium-C feeds",
          _t[:2], _mill, drill_pair("1045 " + hb), ream_pair("1045 " + hb), both(S22["1045"] / S22["1212"]),
          saw24("1030-1055"), turn_feed=_t[2], mill_feed=s2_feed("med-C steel"),
          hp=S18_HP["1045"], hp_src="S18 1045")

_tap_4140 = S21_4140_OVER_1045 * S22["1045"] / S22["1212"]
for hb, t6key in (("175-225", "4140 175-200"), ("225-275", "4140 200-250")):
    _t = t2("4140 " + hb)
    if hb == "175-225":
        _mill = t4("4140")
        _tap = _tap_4140
        _saw = saw24("4130-4140")
    else:   # no T4, S21 or S24 figure at this hardness: carry the T2 hardness step
        _lo = t2("4140 175-225")
        _mill = (t4("4140")[0] * _t[0] / _lo[0], t4("4140")[1] * _t[1] / _lo[1])
        _tap = _tap_4140 * _t[0] / _lo[0]
        _saw = tuple(x * _t[0] / _lo[0] for x in saw24("4130-4140"))
    group("4140 " + hb, f"alloy steel, 4140 group {hb} HB",
          f"S1 T2/T4 4140 group; S2 T6 4140/4150 {t6key.split()[1]}; S21/S22 T8 (4140 = 1045 x S21 4140/1045); "
          "S24 T9 4130-4140; S2 T5 medium-C feeds",
          _t[:2], _mill, drill_pair(t6key), ream_pair(t6key), both(_tap), _saw, turn_feed=_t[2],
          mill_feed=s2_feed("med-C steel"), feed="medium", hp=S18_HP["4140"], hp_src="S18 4140 annealed")

# --- stainless ---------------------------------------------------------------------------------
_aus_turn = t2("321 (S6)")
_aus_mill = s13("austenitic")
_aus_saw = (S26["304"][0] / TEMPLATE_SAW_6IN[0], S26["304"][1] / TEMPLATE_SAW_6IN[1])
_s11_aus_feed = mean_ratio(S11["304/316"][1], S11["10XX"][1])
group("304", "austenitic stainless, 304 group annealed 135-185 HB",
      "S6 T3 (321 as proxy, by depth like S1); S13 T5 austenitic; S2 T6 304 A; S22 T8 304; S26 T9 302/304; "
      "S11 T5 304/316 feeds",
      _aus_turn[:2], _aus_mill, drill_pair("304 A"), ream_pair("304 A"), both(S22["304"] / S22["1212"]),
      _aus_saw, turn_feed=_aus_turn[2], mill_feed=_s11_aus_feed, feed="hard", passes=PASSES_HARD,
      hp=S18_HP["304"], hp_src="S18 304")
_g = GROUPS["304"]
group("316", "austenitic stainless, 316 group (304 group x S12 316/304)",
      "the 304 group x S12 T5 316/304 milling ratio (HSS 0.75, carbide 0.67) on every speed",
      scaled(_g["turn"], S12_316_OVER_304), scaled(_g["mill"], S12_316_OVER_304),
      scaled(_g["drill"], S12_316_OVER_304), scaled(_g["ream"], S12_316_OVER_304),
      scaled(_g["tap"], S12_316_OVER_304), (_g["saw"][0] * S12_316_OVER_304[0], _g["saw"][1]),
      turn_feed=_g["turn_feed"], mill_feed=_g["mill_feed"], feed="hard", passes=PASSES_HARD,
      hp=S18_HP["304"], hp_src="S18 304 (nearest group)")

_f416_turn = scaled(_aus_turn[:2], S5_416_OVER_304)
_f416_mill = scaled(_aus_mill, S5_416_OVER_304)
_saw416 = (S26["416"][0] / TEMPLATE_SAW_6IN[0], S26["416"][1] / TEMPLATE_SAW_6IN[1])
for cond, hbtext in (("A", "annealed 135-185 HB"), ("CD", "cold drawn 185-240 HB"), ("QT", "hardened 275-325 HB")):
    # turning and milling: the 304 group x S5 416/304 (1.5); harder conditions carry the S2
    # drilling step from the annealed condition (HSS and carbide separately)
    step = (t6("416 " + cond)[0] / t6("416 A")[0], t6("416 " + cond)[2] / t6("416 A")[2])
    group("416 " + cond, f"free-machining martensitic stainless, 416 {hbtext}",
          f"S5 T3 416/304 on the 304 group (turning, milling); S2 T6 416 {cond}; S22 T8 416; S26 T9 416/430F; "
          "S2 T5 stainless feeds" + ("" if cond == "A" else "; S2 drilling step from the annealed condition"),
          scaled(_f416_turn, step), scaled(_f416_mill, step), drill_pair("416 " + cond), ream_pair("416 " + cond),
          both(S22["416"] / S22["1212"] * step[0]), (_saw416[0] * step[0], _saw416[1] * step[0]),
          mill_feed=s2_feed("stainless"), feed="hard" if cond == "QT" else "medium",
          passes=PASSES_HARD if cond == "QT" else 1.0, hp=S18_HP["416"], hp_src="S18 416")

_ph_drill = S36_17_4PH / T6["1212 CD"][0]
_ph_s9 = s9_speed("17-4PH")
_ph_over_304 = S36_17_4PH / T6["304 A"][0]
group("17-4PH", "precipitation-hardening stainless, 17-4PH group",
      "S36 T6 17-4PH drill (HSS-Co 49 fpm; carbide and turning: the same ratio, nearest group); S9 T5 17-4PH "
      "end mills (milling, feeds); tapping and sawing: the 304 group x 17-4PH/304 drilling (S36/S2)",
      both(_ph_drill), (_ph_s9 * MILD[0], _ph_s9 * MILD[1]), both(_ph_drill), both(_ph_drill),
      both(S22["304"] / S22["1212"] * _ph_over_304), (_aus_saw[0] * _ph_over_304, _aus_saw[1] * _ph_over_304),
      turn_feed=1.0, mill_feed=mean_ratio(S9["17-4PH"][1], S9["low-C steel"][1]), feed="hard",
      passes=PASSES_HARD, hp=S18_HP["304"], hp_src="S18 304 (nearest group; S17 gives 0.79-2.38)")

# --- aluminium ---------------------------------------------------------------------------------
_al_turn = s4("6061-T6")
_al_mill = s13("soft wrought Al")
# aluminium end-mill feeds: S10 aluminium against S10 brass, times S2 brass/bronze against low-C steel
_al_feed = mean_ratio(S10["2024/6061"], S10["brass"]) * s2_feed("brass/bronze")
for cond in ("CD", "ST&A"):
    group("Al " + cond, f"wrought aluminium, {cond} (6061-T6 / 2024-T3 group)",
          f"S4 T3 6061-T6; S13 T5 soft wrought Al; S2 T6 wrought Al {cond}; S22 T8 6061/2024; sawing from the "
          "turning HSS ratio (nearest group); S10/S2 T5 feeds",
          _al_turn, _al_mill, drill_pair("Al " + cond), ream_pair("Al " + cond), both(S22["Al"] / S22["1212"]),
          both(_al_turn[0]), mill_feed=_al_feed, hp=S18_HP["6061/2024"], hp_src="S18 6061/2024")

# --- copper alloys -----------------------------------------------------------------------------
_c360_turn = s4("C360")
_c360_mill = s13("brass")
# S12 drilling of C360, put on the S2 basis through S12's own 6061 figure (S2 6061 CD = 400 fpm HSS,
# 800 fpm carbide reamer)
_c360_drill = (S12_DRILL["C360"][0] / S12_DRILL["6061"][0] * t6("Al CD")[0],
               S12_DRILL["C360"][1] / S12_DRILL["6061"][1] * t6("Al CD")[2])
group("C360", "free-cutting (leaded) brass and bronze, C36000 group",
      "S4 T3 C360; S13 T5 brass; S12 T6 C360 drill on the S2 basis; reaming from drilling (nearest group); "
      "S22 T8 C360; sawing from the turning HSS ratio; S2 T5 brass/bronze feeds",
      _c360_turn, _c360_mill, _c360_drill, _c360_drill, both(S22["C360"] / S22["1212"]), both(_c360_turn[0]),
      mill_feed=s2_feed("brass/bronze"), hp=S18_HP["C360"], hp_src="S18 C360")
# unleaded copper alloys: S9 bronze against S9 aluminium, with aluminium and brass at one milling
# speed in S13 (HSS) -> bronze / C360 for HSS and for carbide
_bz_over_al = s9_speed("bronze") / s9_speed("aluminium")
_bz = (_bz_over_al * _al_mill[0] / _c360_mill[0], _bz_over_al * _al_mill[1] / _c360_mill[1])
_g = GROUPS["C360"]
group("bronze", "unleaded copper alloys (copper, brass, bronzes, copper-nickel): the C360 group x S9 bronze",
      "the C360 group x S9 T5 bronze/aluminium (HSS 0.39, carbide 0.42 of C360)",
      scaled(_g["turn"], _bz), scaled(_g["mill"], _bz), scaled(_g["drill"], _bz), scaled(_g["ream"], _bz),
      scaled(_g["tap"], _bz), (_g["saw"][0] * _bz[0], _g["saw"][1] * _bz[0]),
      mill_feed=_g["mill_feed"], feed="medium", hp=S18_HP["C360"], hp_src="S18 C360 (nearest group)")

# --- cast irons --------------------------------------------------------------------------------
_gray_turn = s4("gray iron")
_gray_mill = s13("gray iron")
for cls in ("20", "25", "30-40"):
    group("gray " + cls, f"gray iron class {cls}",
          f"S4 T3 gray iron class 20-40; S13 T5 gray iron; S2 T6 gray class {cls}; S22 T8 gray iron; "
          "sawing from the turning HSS ratio; S2 T5 gray/malleable feeds",
          _gray_turn, _gray_mill, drill_pair("gray " + cls), ream_pair("gray " + cls),
          both(S22["gray"] / S22["1212"]), both(_gray_turn[0]), mill_feed=s2_feed("gray/malleable"),
          hp=S18_HP["gray iron"], hp_src="S18 gray iron class 30 (midpoint of 0.56-0.73)")
# S8 (Table 3) gray iron by hardness: 220-260 HB 50-70 fpm against 190-220 HB 60-80 fpm
_s8 = 60 / 70
_g = GROUPS["gray 30-40"]
group("gray 45-50", "gray iron class 45-50 (class 30-40 x S8 hardness step)",
      "the class 30-40 group x S8 T3 gray iron 220-260 HB / 190-220 HB (60/70)",
      scaled(_g["turn"], _s8), scaled(_g["mill"], _s8), scaled(_g["drill"], _s8), scaled(_g["ream"], _s8),
      scaled(_g["tap"], _s8), (_g["saw"][0] * _s8, _g["saw"][1] * _s8), mill_feed=_g["mill_feed"],
      feed="medium", hp=_g["hp"], hp_src=_g["hp_src"])

_duc_over_gray = mean_ratio(S7_DUCTILE, S7_GRAY)
_duc_mill = S2_EM["ductile"][0] / S2_EM["gray/malleable"][0]
_duc_turn = scaled(_gray_turn, _duc_over_gray)
group("ductile A", "ferritic ductile iron, 60-40-18 / 65-45-12",
      "S7 T3 ductile/gray on S4 gray iron (turning); S2 T5 ductile/gray end-mill speed on S13 gray iron; "
      "S2 T6 ductile 60-40-18/65-45-12; S22 T8 ductile; sawing from the turning HSS ratio; S2 T5 ductile feeds",
      _duc_turn, scaled(_gray_mill, _duc_mill), drill_pair("ductile 60-40-18"), ream_pair("ductile 60-40-18"),
      both(S22["ductile"] / S22["1212"]), both(_duc_turn[0]), mill_feed=s2_feed("ductile"),
      hp=S18_HP["ductile"], hp_src="S18 ductile (midpoint of 0.63-0.73)")
_g = GROUPS["ductile A"]
_step = (t6("ductile 80-55-06")[0] / t6("ductile 60-40-18")[0], t6("ductile 80-55-06")[2] / t6("ductile 60-40-18")[2])
group("ductile B", "pearlitic ductile iron, 80-55-06 (ferritic group x S2 drilling step)",
      "S2 T6 ductile 80-55-06; turning, milling, tapping, sawing: the ferritic group x the S2 drilling step",
      scaled(_g["turn"], _step), scaled(_g["mill"], _step), drill_pair("ductile 80-55-06"),
      ream_pair("ductile 80-55-06"), (_g["tap"][0] * _step[0],) * 2, (_g["saw"][0] * _step[0],) * 2,
      mill_feed=_g["mill_feed"], feed="medium", hp=_g["hp"], hp_src=_g["hp_src"])

# --- titanium, nickel --------------------------------------------------------------------------
_ti_drill = (S36_TI / T6["1212 CD"][0], S40_TI_CC / (T6["1212 CD"][0] * CC_DRILL_OVER_HSS))
_ti_s9 = s9_speed("Ti-6Al-4V")
group("Ti-6Al-4V", "titanium alloys, alpha/alpha-beta 300-360 HB",
      "S36 T6 Ti HSS-Co drill; S40 T6 Ti carbide drill; turning and reaming from drilling (nearest group); "
      "S9 (HSS) and S14 (carbide) T5 milling; S22 T8 Ti-6Al-4V; sawing from the HSS turning ratio; "
      "S11 T5 feeds; turning feed as the Ni-base group (S7)",
      _ti_drill, (_ti_s9 * MILD[0], S14["titanium"] / S14["low-C steel"] * MILD[1]), _ti_drill, _ti_drill,
      both(S22["Ti"] / S22["1212"]), both(_ti_drill[0]), turn_feed=S7_NI_FEED,
      mill_feed=mean_ratio(S11["Ti-6Al-4V"][1], S11["10XX"][1]), feed="hard", passes=PASSES_HARD,
      hp=S18_HP["Ti-6Al-4V"], hp_src="S18 Ti-6Al-4V")

_ni_turn = (S38_SOFT[0] / T2["1212 CD"][0][0], S38_SOFT[1] / T2["1212 CD"][1][0])
_ni_drill = S37_IN718 / T6["1212 CD"][0]
_ni_mill = (s9_speed("Inconel") * MILD[0], S11["Inconel"][0] / S11["10XX"][0] * MILD[1])
group("Ni soft", "nickel-base alloys up to 300 HB (Inconel 718 class, annealed)",
      "S38 T3 (<=300 HB) on S1 1212 at .040 in (turning); S9 (HSS) and S11 (carbide) T5 milling; S37 T6 IN718 "
      "drill (carbide: the same ratio, nearest group); reaming from drilling; S22 T8 IN718; sawing from the "
      "HSS turning ratio; S11 T5 feeds; S7 T3 feed range",
      _ni_turn, _ni_mill, both(_ni_drill), both(_ni_drill), both(S22["IN718"] / S22["1212"]), both(_ni_turn[0]),
      turn_feed=S7_NI_FEED, mill_feed=mean_ratio(S11["Inconel"][1], S11["10XX"][1]), feed="hard",
      passes=PASSES_HARD, hp=S18_HP["IN718"], hp_src="S18 IN718")
_g = GROUPS["Ni soft"]
_ni_step = (S38_HARD[0] / S38_SOFT[0], S38_HARD[1] / S38_SOFT[1])
group("Ni hard", "nickel-base alloys over 300 HB (aged): the soft group x S38 hard/soft",
      "the Ni soft group x S38 T3 >300 HB / <=300 HB (HSS 15/55, carbide 50/200)",
      scaled(_g["turn"], _ni_step), scaled(_g["mill"], _ni_step), scaled(_g["drill"], _ni_step),
      scaled(_g["ream"], _ni_step), scaled(_g["tap"], _ni_step), (_g["saw"][0] * _ni_step[0],) * 2,
      turn_feed=S7_NI_FEED, mill_feed=_g["mill_feed"], feed="hard", passes=PASSES_HARD,
      hp=S18_HP["IN718"], hp_src="S18 IN718")

# ---------------------------------------------------------------------------------------------
# Spreading the families over the 31 coefficient groups x 5 tool kinds
# ---------------------------------------------------------------------------------------------

TURN_GROUPS = (1, 2, 3, 5, 18, 19, 27)
MILL_GROUPS = (6, 7, 8, 9, 10, 22, 23, 24, 25)
DRILL_GROUPS = (11, 12, 13, 14, 26)   # 12 and 13 hold no operation: they repeat drilling
REAM_GROUPS = (16, 17)
TAP_GROUPS = (15, 20)                 # speed-only tables: F is not used, 100
GRIND_GROUPS = (28, 30, 31)           # no grinding, lapping or honing figures: speeds 100, feeds by feed class

def spread_data(g, speed_k=1.0):
    """The 310 percentages of a group: pairs (S, F), groups 1..31, kinds 1..5.

    Kinds: 1 HSS (and cobalt, nitride, standard, hones), 2 carbide, 3 spade blade, 4 oil drill,
    5 ceramic. Spade blades and oil drills take the HSS figures, ceramic the carbide figures.
    speed_k is a hardness correction applied to every cutting speed (not to grinding)."""
    fc = FEED_CLASS[g["feed"]]
    out = []
    for grp in range(1, 32):
        if grp in TURN_GROUPS:
            sp, f = g["turn"], g["turn_feed"]
        elif grp == 4:
            sp, f = g["turn"], g["passes"]
        elif grp in MILL_GROUPS:
            sp, f = g["mill"], g["mill_feed"]
        elif grp == 21:
            sp, f = g["tap"], g["mill_feed"]
        elif grp in DRILL_GROUPS:
            sp, f = g["drill"], fc
        elif grp in REAM_GROUPS:
            sp, f = g["ream"], fc
        elif grp in TAP_GROUPS:
            sp, f = g["tap"], 1.0
        elif grp == 29:
            sp, f = both(g["saw"][0]), g["saw"][1]
        else:
            assert grp in GRIND_GROUPS
            sp, f = None, fc
        for kind in range(1, 6):
            if sp is None:
                s = 1.0
            else:
                s = (sp[1] if kind in (2, 5) else sp[0]) * speed_k
            out += [pct(s), pct(f)]
    assert len(out) == 310
    return out

def pct(x):
    p = int(x * 100 + 0.5)
    return max(p, 1)

# ---------------------------------------------------------------------------------------------
# The materials
# ---------------------------------------------------------------------------------------------
# Each row: NAME1, UNS, ASTM, SAE, description, class, density (lb/in3), density source,
# cutting-data group, hardness (HB) for a correction by the S33 rule or None, note.
# Density sources: "T1" = Table 1 of the reference; "HB" = a typical handbook value for the alloy,
# not in the reference. Classes: 0 Steel, 1 Stainless Steel, 2 Aluminum, 3 Brass Alloy, 4 Cast Iron,
# 5 Cast Stainless, 6 Other.

HB = "HB"
T1 = "T1"

# Basis hardness of the groups that a material's own hardness is compared with (S33 rule): the
# middle of the group's band in the reference.
GROUP_HB = {"4140 225-275": 250, "Ti-6Al-4V": 330}

MATERIALS = [
    # --- Steel: free-machining -------------------------------------------------------------------
    ("1212", "G12120", "A29", "1212", "Resulfurized and rephosphorized free-machining steel, cold drawn (template, machinability 100)", 0, .284, T1, "1212", None, ""),
    ("1211", "G12110", "A29", "1211", "Resulfurized free-machining steel", 0, .284, HB, "1212", None, "nearest group 1212 (S24 groups 1211-1215)"),
    ("1213", "G12130", "A29", "1213", "Resulfurized and rephosphorized free-machining steel", 0, .284, HB, "1213/1215", None, ""),
    ("1215", "G12150", "A29", "1215", "Resulfurized and rephosphorized free-machining steel", 0, .284, HB, "1213/1215", None, ""),
    ("12L14", "G12144", "A29", "12L14", "Leaded resulfurized free-machining steel", 0, .284, HB, "1213/1215", None, "nearest group 1213/1215"),
    ("1108", "G11080", "A29", "1108", "Resulfurized low-carbon steel", 0, .284, HB, "1018 125-175", None, "nearest group 1018"),
    ("1117", "G11170", "A29", "1117", "Resulfurized low-carbon carburizing steel", 0, .284, HB, "1018 125-175", None, "nearest group 1018"),
    ("1118", "G11180", "A29", "1118", "Resulfurized low-carbon carburizing steel", 0, .284, HB, "1018 125-175", None, "nearest group 1018"),
    ("11L17", "G11174", "A29", "11L17", "Leaded resulfurized low-carbon steel", 0, .284, HB, "1018 125-175", None, "nearest group 1018"),
    ("1137", "G11370", "A29", "1137", "Resulfurized medium-carbon steel", 0, .284, HB, "1045 175-225", None, "nearest group 1045"),
    ("1141", "G11410", "A29", "1141", "Resulfurized medium-carbon manganese steel", 0, .284, HB, "1045 175-225", None, "nearest group 1045"),
    ("1144", "G11440", "A29", "1144", "Resulfurized medium-carbon manganese steel, hot rolled", 0, .284, HB, "1045 175-225", None, "nearest group 1045"),
    ("1146", "G11460", "A29", "1146", "Resulfurized medium-carbon steel", 0, .284, HB, "1045 175-225", None, "nearest group 1045"),
    ("1151", "G11510", "A29", "1151", "Resulfurized medium-carbon steel", 0, .284, HB, "1045 175-225", None, "nearest group 1045"),
    # --- Steel: carbon -----------------------------------------------------------------------------
    ("1006", "G10060", "A29", "1006", "Low-carbon steel, hot rolled", 0, .284, HB, "1018 125-175", None, "nearest group 1018"),
    ("1008", "G10080", "A29", "1008", "Low-carbon steel, hot rolled", 0, .284, HB, "1018 125-175", None, "nearest group 1018"),
    ("1010", "G10100", "A29", "1010", "Low-carbon steel, hot rolled", 0, .284, HB, "1018 125-175", None, "nearest group 1018"),
    ("1015", "G10150", "A29", "1015", "Low-carbon steel, hot rolled", 0, .284, HB, "1018 125-175", None, "S1 1018 group"),
    ("1018", "G10180", "A29", "1018", "Low-carbon steel, hot rolled or annealed, 125-175 HB (machinability 70-78)", 0, .284, T1, "1018 125-175", None, ""),
    ("1018 CD", "G10180", "A108", "1018", "Low-carbon steel, cold drawn, 175-225 HB", 0, .284, T1, "1018 175-225", None, ""),
    ("1020", "G10200", "A29", "1020", "Low-carbon steel, hot rolled", 0, .284, HB, "1018 125-175", None, "S1 1018 group"),
    ("1022", "G10220", "A29", "1022", "Low-carbon steel, hot rolled", 0, .284, HB, "1018 125-175", None, "S1 1018 group"),
    ("1025", "G10250", "A29", "1025", "Low-carbon steel, hot rolled", 0, .284, HB, "1018 125-175", None, "S1 1018 group"),
    ("1026", "G10260", "A29", "1026", "Low-carbon steel, hot rolled", 0, .284, HB, "1018 125-175", None, "S1 1018 group"),
    ("A36", "K02600", "A36", "", "Structural carbon steel plate and shapes", 0, .284, HB, "1018 125-175", None, "nearest group 1018"),
    ("1030", "G10300", "A29", "1030", "Medium-carbon steel, annealed", 0, .284, HB, "1045 125-175", None, "nearest group 1045"),
    ("1035", "G10350", "A29", "1035", "Medium-carbon steel, annealed", 0, .284, HB, "1045 125-175", None, "nearest group 1045"),
    ("1040", "G10400", "A29", "1040", "Medium-carbon steel, annealed", 0, .284, HB, "1045 125-175", None, "nearest group 1045"),
    ("1045", "G10450", "A29", "1045", "Medium-carbon steel, hot rolled, 175-225 HB (machinability 57)", 0, .284, T1, "1045 175-225", None, "density: middle of the T1 range .278-.290"),
    ("1045 annealed", "G10450", "A29", "1045", "Medium-carbon steel, annealed, 125-175 HB", 0, .284, T1, "1045 125-175", None, "density: middle of the T1 range .278-.290"),
    ("1050", "G10500", "A29", "1050", "Medium-carbon steel, hot rolled", 0, .284, HB, "1045 175-225", None, "nearest group 1045"),
    ("1055", "G10550", "A29", "1055", "Medium-carbon steel, hot rolled", 0, .284, HB, "1045 175-225", None, "nearest group 1045"),
    ("1060", "G10600", "A29", "1060", "High-carbon steel, annealed", 0, .284, HB, "1045 175-225", None, "nearest group 1045"),
    ("1070", "G10700", "A29", "1070", "High-carbon steel, annealed", 0, .284, HB, "1045 175-225", None, "nearest group 1045"),
    ("1080", "G10800", "A29", "1080", "High-carbon steel, annealed", 0, .284, HB, "1045 175-225", None, "nearest group 1045"),
    ("1095", "G10950", "A29", "1095", "High-carbon spring steel, annealed", 0, .284, HB, "1045 175-225", None, "nearest group 1045"),
    ("1524", "G15240", "A29", "1524", "Carbon-manganese steel, annealed", 0, .284, HB, "1045 125-175", None, "nearest group 1045"),
    ("1541", "G15410", "A29", "1541", "Carbon-manganese steel, hot rolled", 0, .284, HB, "1045 175-225", None, "nearest group 1045"),
    # --- Steel: alloy ------------------------------------------------------------------------------
    ("1340", "G13400", "A29", "1340", "Manganese alloy steel, annealed", 0, .284, HB, "4140 175-225", None, "nearest group 4140"),
    ("4037", "G40370", "A29", "4037", "Molybdenum alloy steel, annealed", 0, .284, HB, "4140 175-225", None, "nearest group 4140"),
    ("4118", "G41180", "A29", "4118", "Chromium-molybdenum carburizing steel, annealed", 0, .284, HB, "4140 175-225", None, "nearest group 4140"),
    ("4130", "G41300", "A29", "4130", "Chromium-molybdenum steel, annealed", 0, .284, HB, "4140 175-225", None, "S24 groups 4130-4140"),
    ("4140", "G41400", "A29", "4140", "Chromium-molybdenum steel, annealed, 229 HB max (machinability 66)", 0, .284, T1, "4140 175-225", None, ""),
    ("4140 prehard", "G41400", "A29", "4140", "Chromium-molybdenum steel, quenched and tempered 28-32 HRC", 0, .284, T1, "4140 225-275", 300, ""),
    ("41L40", "G41404", "A29", "41L40", "Leaded chromium-molybdenum steel, annealed", 0, .284, HB, "4140 175-225", None, "nearest group 4140"),
    ("4142", "G41420", "A29", "4142", "Chromium-molybdenum steel, annealed", 0, .284, HB, "4140 175-225", None, "nearest group 4140"),
    ("4150", "G41500", "A29", "4150", "Chromium-molybdenum steel, hot rolled", 0, .284, HB, "4140 225-275", None, "S2 groups 4140/4150"),
    ("4320", "G43200", "A29", "4320", "Nickel-chromium-molybdenum carburizing steel, annealed", 0, .284, HB, "4140 175-225", None, "nearest group 4140"),
    ("4340", "G43400", "A29", "4340", "Nickel-chromium-molybdenum steel, annealed", 0, .284, HB, "4140 225-275", None, "nearest group 4140"),
    ("4340 HT", "G43400", "A29", "4340", "Nickel-chromium-molybdenum steel, quenched and tempered 32-36 HRC", 0, .284, HB, "4140 225-275", 320, "nearest group 4140"),
    ("4620", "G46200", "A29", "4620", "Nickel-molybdenum carburizing steel, annealed", 0, .284, HB, "4140 175-225", None, "nearest group 4140"),
    ("4820", "G48200", "A29", "4820", "Nickel-molybdenum carburizing steel, annealed", 0, .284, HB, "4140 225-275", None, "nearest group 4140"),
    ("5120", "G51200", "A29", "5120", "Chromium carburizing steel, annealed", 0, .284, HB, "4140 175-225", None, "nearest group 4140"),
    ("5140", "G51400", "A29", "5140", "Chromium steel, annealed", 0, .284, HB, "4140 175-225", None, "nearest group 4140"),
    ("5160", "G51600", "A29", "5160", "Chromium spring steel, annealed", 0, .284, HB, "4140 225-275", None, "nearest group 4140"),
    ("52100", "G52986", "A295", "52100", "High-carbon chromium bearing steel, spheroidize annealed", 0, .284, HB, "4140 225-275", None, "nearest group 4140"),
    ("6150", "G61500", "A29", "6150", "Chromium-vanadium spring steel, annealed", 0, .284, HB, "4140 225-275", None, "nearest group 4140"),
    ("8620", "G86200", "A29", "8620", "Nickel-chromium-molybdenum carburizing steel, annealed", 0, .284, HB, "4140 175-225", None, "nearest group 4140"),
    ("8630", "G86300", "A29", "8630", "Nickel-chromium-molybdenum steel, annealed", 0, .284, HB, "4140 175-225", None, "nearest group 4140"),
    ("8640", "G86400", "A29", "8640", "Nickel-chromium-molybdenum steel, annealed", 0, .284, HB, "4140 175-225", None, "nearest group 4140"),
    ("8740", "G87400", "A29", "8740", "Nickel-chromium-molybdenum steel, annealed", 0, .284, HB, "4140 175-225", None, "nearest group 4140"),
    ("9310", "G93106", "A29", "9310", "Nickel-chromium-molybdenum carburizing steel, annealed", 0, .284, HB, "4140 225-275", None, "nearest group 4140"),
    ("300M", "K44220", "", "", "Modified 4340 ultra-high-strength steel, annealed", 0, .283, HB, "4140 225-275", None, "nearest group 4140"),
    # --- Steel: tool steels (no tool-steel figures in the reference: the 4140 group at 225-275 HB;
    # likely optimistic for the high-carbide grades D2, D3, M2, M42, T1) ---------------------------
    ("A2", "T30102", "A681", "", "Air-hardening cold-work tool steel, annealed", 0, .284, HB, "4140 225-275", None, "nearest group 4140 225-275 HB"),
    ("D2", "T30402", "A681", "", "High-carbon high-chromium cold-work tool steel, annealed", 0, .278, HB, "4140 225-275", None, "nearest group 4140 225-275 HB"),
    ("D3", "T30403", "A681", "", "High-carbon high-chromium cold-work tool steel, annealed", 0, .277, HB, "4140 225-275", None, "nearest group 4140 225-275 HB"),
    ("H11", "T20811", "A681", "", "Chromium hot-work tool steel, annealed", 0, .281, HB, "4140 225-275", None, "nearest group 4140 225-275 HB"),
    ("H13", "T20813", "A681", "", "Chromium hot-work tool steel, annealed", 0, .280, HB, "4140 225-275", None, "nearest group 4140 225-275 HB"),
    ("L6", "T61206", "A681", "", "Low-alloy special-purpose tool steel, annealed", 0, .284, HB, "4140 225-275", None, "nearest group 4140 225-275 HB"),
    ("M2", "T11302", "A600", "", "Molybdenum high-speed tool steel, annealed", 0, .294, HB, "4140 225-275", None, "nearest group 4140 225-275 HB"),
    ("M42", "T11342", "A600", "", "Cobalt high-speed tool steel, annealed", 0, .287, HB, "4140 225-275", None, "nearest group 4140 225-275 HB"),
    ("O1", "T31501", "A681", "", "Oil-hardening cold-work tool steel, annealed", 0, .283, HB, "4140 225-275", None, "nearest group 4140 225-275 HB"),
    ("S7", "T41907", "A681", "", "Shock-resisting tool steel, annealed", 0, .283, HB, "4140 225-275", None, "nearest group 4140 225-275 HB"),
    ("T1", "T12001", "A600", "", "Tungsten high-speed tool steel, annealed", 0, .313, HB, "4140 225-275", None, "nearest group 4140 225-275 HB"),
    ("W1", "T72301", "A686", "", "Water-hardening carbon tool steel, annealed", 0, .284, HB, "4140 225-275", None, "nearest group 4140 225-275 HB"),
    ("P20", "T51620", "A681", "", "Mold steel, prehardened 28-32 HRC", 0, .284, HB, "4140 225-275", 300, "nearest group 4140 225-275 HB"),
    # --- Stainless steel ---------------------------------------------------------------------------
    ("201", "S20100", "A276", "30201", "Austenitic chromium-nickel-manganese stainless, annealed", 1, .283, HB, "304", None, "nearest group 304"),
    ("301", "S30100", "A666", "30301", "Austenitic stainless, annealed", 1, .289, HB, "304", None, "nearest group 304"),
    ("302", "S30200", "A276", "30302", "Austenitic stainless, annealed", 1, .289, HB, "304", None, "S26 groups 302/304"),
    ("303", "S30300", "A582", "30303", "Free-machining austenitic stainless (sulfur), annealed", 1, .289, HB, "416 A", None, "nearest group by free-machining additions: 416"),
    ("303Se", "S30323", "A582", "30303Se", "Free-machining austenitic stainless (selenium), annealed", 1, .289, HB, "416 A", None, "nearest group by free-machining additions: 416"),
    ("304", "S30400", "A276", "30304", "Austenitic stainless, annealed 135-185 HB (machinability 43)", 1, .2875, T1, "304", None, "density: middle of the T1 range .285-.290"),
    ("304L", "S30403", "A276", "30304L", "Low-carbon austenitic stainless, annealed", 1, .2875, T1, "304", None, "density as 304 (T1)"),
    ("305", "S30500", "A276", "30305", "Austenitic stainless, annealed", 1, .289, HB, "304", None, "nearest group 304"),
    ("309", "S30900", "A276", "30309", "Heat-resisting austenitic stainless, annealed", 1, .289, HB, "304", None, "nearest group 304"),
    ("310", "S31000", "A276", "30310", "Heat-resisting austenitic stainless, annealed", 1, .290, HB, "304", None, "nearest group 304"),
    ("316", "S31600", "A276", "30316", "Molybdenum austenitic stainless, annealed", 1, .290, HB, "316", None, ""),
    ("316L", "S31603", "A276", "30316L", "Low-carbon molybdenum austenitic stainless, annealed", 1, .290, HB, "316", None, ""),
    ("317", "S31700", "A276", "30317", "Molybdenum austenitic stainless, annealed", 1, .290, HB, "316", None, "nearest group 316"),
    ("321", "S32100", "A276", "30321", "Titanium-stabilized austenitic stainless, annealed", 1, .286, HB, "304", None, "S6 turning is 321's own"),
    ("347", "S34700", "A276", "30347", "Niobium-stabilized austenitic stainless, annealed", 1, .288, HB, "304", None, "nearest group 304"),
    ("2205", "S32205", "A276", "", "Duplex stainless, annealed", 1, .285, HB, "316", None, "nearest group 316"),
    ("410", "S41000", "A276", "51410", "Martensitic stainless, annealed", 1, .280, HB, "416 CD", None, "nearest group 416, at its cold-drawn figures for the missing sulfur"),
    ("416", "S41600", "A582", "51416", "Free-machining martensitic stainless, annealed, 262 HB max (machinability 85-90)", 1, .279, T1, "416 A", None, "density: middle of the T1 range .276-.282"),
    ("416 HT", "S41600", "A582", "51416", "Free-machining martensitic stainless, hardened and tempered 275-325 HB", 1, .279, T1, "416 QT", None, ""),
    ("420", "S42000", "A276", "51420", "Martensitic stainless, annealed", 1, .280, HB, "416 CD", None, "nearest group 416, at its cold-drawn figures for the missing sulfur"),
    ("420F", "S42020", "A582", "51420F", "Free-machining martensitic stainless, annealed", 1, .280, HB, "416 A", None, "nearest group 416"),
    ("430", "S43000", "A276", "51430", "Ferritic stainless, annealed", 1, .278, HB, "416 CD", None, "nearest group 416, at its cold-drawn figures for the missing sulfur"),
    ("430F", "S43020", "A582", "51430F", "Free-machining ferritic stainless, annealed", 1, .278, HB, "416 A", None, "S26 groups 416/430F"),
    ("440A", "S44002", "A276", "51440A", "High-carbon martensitic stainless, annealed", 1, .278, HB, "416 QT", None, "nearest group 416, at its hardened figures"),
    ("440C", "S44004", "A276", "51440C", "High-carbon martensitic stainless, annealed", 1, .276, HB, "416 QT", None, "nearest group 416, at its hardened figures"),
    ("17-4PH", "S17400", "A564", "AMS 5643", "Precipitation-hardening stainless (Type 630), solution treated", 1, .280, T1, "17-4PH", None, ""),
    ("15-5PH", "S15500", "A564", "AMS 5659", "Precipitation-hardening stainless, solution treated", 1, .280, HB, "17-4PH", None, "nearest group 17-4PH"),
    ("13-8Mo", "S13800", "A564", "AMS 5629", "Precipitation-hardening stainless, solution treated", 1, .279, HB, "17-4PH", None, "nearest group 17-4PH"),
    ("17-7PH", "S17700", "A693", "", "Semi-austenitic precipitation-hardening stainless, solution treated", 1, .276, HB, "17-4PH", None, "nearest group 17-4PH"),
    # --- Aluminum ------------------------------------------------------------------------------------
    ("1100-H14", "A91100", "B209", "", "Commercially pure aluminium, strain hardened", 2, .098, HB, "Al CD", None, "nearest group wrought Al CD"),
    ("2011-T3", "A92011", "B211", "", "Free-cutting aluminium-copper alloy", 2, .102, HB, "Al CD", None, "nearest group wrought Al CD"),
    ("2014-T6", "A92014", "B211", "", "Aluminium-copper alloy, solution treated and aged", 2, .101, HB, "Al ST&A", None, "nearest group wrought Al ST&A"),
    ("2017-T4", "A92017", "B211", "", "Aluminium-copper alloy, solution treated", 2, .101, HB, "Al CD", None, "nearest group wrought Al CD"),
    ("2024-T3", "A92024", "B221", "", "Aluminium-copper alloy, solution treated and cold worked, 120 HB", 2, .099, T1, "Al CD", None, "density: middle of the T1 range .098-.100"),
    ("2219-T87", "A92219", "B209", "", "Aluminium-copper alloy for high temperature", 2, .103, HB, "Al ST&A", None, "nearest group wrought Al ST&A"),
    ("3003-H14", "A93003", "B209", "", "Aluminium-manganese alloy, strain hardened", 2, .099, HB, "Al CD", None, "nearest group wrought Al CD"),
    ("5052-H32", "A95052", "B209", "", "Aluminium-magnesium alloy, strain hardened", 2, .097, HB, "Al CD", None, "nearest group wrought Al CD"),
    ("5083-H116", "A95083", "B209", "", "Aluminium-magnesium marine alloy", 2, .096, HB, "Al CD", None, "nearest group wrought Al CD"),
    ("5086-H32", "A95086", "B209", "", "Aluminium-magnesium alloy, strain hardened", 2, .096, HB, "Al CD", None, "nearest group wrought Al CD"),
    ("6061-T6", "A96061", "B221", "", "Aluminium-magnesium-silicon alloy, solution treated and aged", 2, .0975, T1, "Al ST&A", None, ""),
    ("6063-T5", "A96063", "B221", "", "Aluminium-magnesium-silicon extrusion alloy, aged", 2, .0975, HB, "Al ST&A", None, "nearest group wrought Al ST&A"),
    ("6082-T6", "A96082", "B221", "", "Aluminium-silicon-magnesium alloy, solution treated and aged", 2, .098, HB, "Al ST&A", None, "nearest group wrought Al ST&A"),
    ("6262-T9", "A96262", "B211", "", "Free-machining aluminium-magnesium-silicon alloy", 2, .098, HB, "Al ST&A", None, "nearest group wrought Al ST&A"),
    ("7050-T7451", "A97050", "B209", "", "Aluminium-zinc aircraft plate, overaged", 2, .102, HB, "Al ST&A", None, "nearest group wrought Al ST&A"),
    ("7075-T6", "A97075", "B211", "", "Aluminium-zinc alloy, solution treated and aged", 2, .101, HB, "Al ST&A", None, "nearest group wrought Al ST&A"),
    ("7075-T651", "A97075", "B209", "", "Aluminium-zinc plate, solution treated, stress relieved and aged", 2, .101, HB, "Al ST&A", None, "nearest group wrought Al ST&A"),
    ("319.0-F", "A03190", "B26", "", "Aluminium-silicon-copper sand casting", 2, .101, HB, "Al ST&A", None, "castings: nearest group wrought Al ST&A"),
    ("356.0-T6", "A03560", "B26", "", "Aluminium-silicon-magnesium sand casting, heat treated", 2, .097, HB, "Al ST&A", None, "castings: nearest group wrought Al ST&A"),
    ("A356.0-T6", "A13560", "B108", "", "Aluminium-silicon-magnesium permanent-mold casting, heat treated", 2, .097, HB, "Al ST&A", None, "castings: nearest group wrought Al ST&A"),
    ("380.0-F", "A03800", "B85", "", "Aluminium-silicon-copper die casting", 2, .099, HB, "Al ST&A", None, "castings: nearest group wrought Al ST&A"),
    ("383.0-F", "A03830", "B85", "", "Aluminium-silicon-copper die casting", 2, .099, HB, "Al ST&A", None, "castings: nearest group wrought Al ST&A"),
    ("390.0-F", "A03900", "B85", "", "Hypereutectic aluminium-silicon die casting (abrasive)", 2, .098, HB, "Al ST&A", None, "castings: nearest group wrought Al ST&A; likely optimistic"),
    ("413.0-F", "A04130", "B85", "", "Aluminium-silicon die casting", 2, .096, HB, "Al ST&A", None, "castings: nearest group wrought Al ST&A"),
    ("535.0-F", "A05350", "B26", "", "Aluminium-magnesium sand casting", 2, .095, HB, "Al ST&A", None, "castings: nearest group wrought Al ST&A"),
    # --- Brass alloy (brass, bronze, copper) -------------------------------------------------------
    ("C11000", "C11000", "B187", "", "Electrolytic tough pitch copper", 3, .323, HB, "bronze", None, "nearest group: unleaded copper alloys"),
    ("C14500", "C14500", "B301", "", "Free-cutting tellurium copper", 3, .323, HB, "C360", None, "nearest group C360 (free-cutting)"),
    ("C17200", "C17200", "B196", "", "Beryllium copper, solution annealed", 3, .298, HB, "bronze", None, "nearest group: unleaded copper alloys"),
    ("C18200", "C18200", "", "", "Chromium copper", 3, .321, HB, "bronze", None, "nearest group: unleaded copper alloys"),
    ("C22000", "C22000", "B36", "", "Commercial bronze, 90 % copper", 3, .318, HB, "bronze", None, "nearest group: unleaded copper alloys"),
    ("C23000", "C23000", "B36", "", "Red brass, 85 % copper", 3, .316, HB, "bronze", None, "nearest group: unleaded copper alloys"),
    ("C26000", "C26000", "B36", "", "Cartridge brass, 70/30", 3, .308, HB, "bronze", None, "nearest group: unleaded copper alloys"),
    ("C27000", "C27000", "B36", "", "Yellow brass, 65/35", 3, .306, HB, "bronze", None, "nearest group: unleaded copper alloys (S10 puts yellow brass with high-lead brass: may be pessimistic)"),
    ("C28000", "C28000", "", "", "Muntz metal, 60/40", 3, .303, HB, "bronze", None, "nearest group: unleaded copper alloys"),
    ("C34500", "C34500", "B453", "", "Leaded brass rod", 3, .306, HB, "C360", None, "nearest group C360 (leaded)"),
    ("C35300", "C35300", "B453", "", "High-leaded brass rod", 3, .306, HB, "C360", None, "nearest group C360 (leaded)"),
    ("C36000", "C36000", "B16", "CA360", "Free-cutting brass", 3, .307, T1, "C360", None, ""),
    ("C37700", "C37700", "B124", "", "Forging brass (leaded)", 3, .305, HB, "C360", None, "nearest group C360 (leaded)"),
    ("C38500", "C38500", "B455", "", "Architectural bronze (leaded brass)", 3, .306, HB, "C360", None, "nearest group C360 (leaded)"),
    ("C46400", "C46400", "B21", "", "Naval brass", 3, .304, HB, "bronze", None, "nearest group: unleaded copper alloys"),
    ("C48500", "C48500", "B21", "", "Leaded naval brass", 3, .305, HB, "C360", None, "nearest group C360 (leaded)"),
    ("C51000", "C51000", "B139", "", "Phosphor bronze, 5 % tin", 3, .320, HB, "bronze", None, "nearest group: unleaded copper alloys"),
    ("C54400", "C54400", "B139", "", "Free-cutting phosphor bronze (leaded)", 3, .321, HB, "C360", None, "nearest group C360 (leaded)"),
    ("C61400", "C61400", "B150", "", "Aluminium bronze", 3, .285, HB, "bronze", None, "nearest group: unleaded copper alloys"),
    ("C63000", "C63000", "B150", "", "Nickel-aluminium bronze", 3, .274, HB, "bronze", None, "nearest group: unleaded copper alloys"),
    ("C65500", "C65500", "B98", "", "High-silicon bronze", 3, .308, HB, "bronze", None, "nearest group: unleaded copper alloys"),
    ("C67500", "C67500", "B138", "", "Manganese bronze", 3, .302, HB, "bronze", None, "nearest group: unleaded copper alloys"),
    ("C70600", "C70600", "B151", "", "Copper-nickel 90/10", 3, .323, HB, "bronze", None, "nearest group: unleaded copper alloys"),
    ("C71500", "C71500", "B151", "", "Copper-nickel 70/30", 3, .323, HB, "bronze", None, "nearest group: unleaded copper alloys"),
    ("C75200", "C75200", "B151", "", "Nickel silver 65-18", 3, .316, HB, "bronze", None, "nearest group: unleaded copper alloys"),
    ("C83600", "C83600", "B584", "", "Leaded red brass casting (85-5-5-5)", 3, .318, HB, "C360", None, "nearest group C360 (leaded)"),
    ("C86300", "C86300", "B584", "", "High-strength manganese bronze casting", 3, .283, HB, "bronze", None, "nearest group: unleaded copper alloys; likely optimistic"),
    ("C90500", "C90500", "B584", "", "Tin bronze casting", 3, .315, HB, "bronze", None, "nearest group: unleaded copper alloys"),
    ("C93200", "C93200", "B505", "", "High-leaded tin bearing bronze", 3, .322, HB, "C360", None, "nearest group C360 (leaded)"),
    ("C95400", "C95400", "B148", "", "Aluminium bronze casting", 3, .269, HB, "bronze", None, "nearest group: unleaded copper alloys"),
    # --- Cast iron ----------------------------------------------------------------------------------
    ("Gray iron class 20", "F11401", "A48", "", "Gray cast iron, 20 ksi", 4, .260, HB, "gray 20", None, "density as class 30 (T1)"),
    ("Gray iron class 25", "F11701", "A48", "", "Gray cast iron, 25 ksi", 4, .260, HB, "gray 25", None, "density as class 30 (T1)"),
    ("Gray iron class 30", "F12101", "A48", "", "Gray cast iron, 30 ksi, 187-241 HB", 4, .260, T1, "gray 30-40", None, ""),
    ("Gray iron class 35", "F12401", "A48", "", "Gray cast iron, 35 ksi", 4, .260, HB, "gray 30-40", None, "density as class 30 (T1)"),
    ("Gray iron class 40", "F12801", "A48", "", "Gray cast iron, 40 ksi", 4, .260, HB, "gray 30-40", None, "density as class 30 (T1)"),
    ("Gray iron class 45", "F13101", "A48", "", "Gray cast iron, 45 ksi", 4, .261, HB, "gray 45-50", None, ""),
    ("Gray iron class 50", "F13501", "A48", "", "Gray cast iron, 50 ksi", 4, .262, HB, "gray 45-50", None, ""),
    ("Ductile 60-40-18", "F32800", "A536", "", "Ferritic ductile (nodular) iron", 4, .257, T1, "ductile A", None, "density as 65-45-12 (T1)"),
    ("Ductile 65-45-12", "F33100", "A536", "", "Ferritic ductile (nodular) iron", 4, .257, T1, "ductile A", None, ""),
    ("Ductile 80-55-06", "F33800", "A536", "", "Ferritic-pearlitic ductile (nodular) iron", 4, .257, T1, "ductile B", None, "density as 65-45-12 (T1)"),
    ("Ductile 100-70-03", "F34800", "A536", "", "Pearlitic ductile (nodular) iron, normalized", 4, .257, T1, "ductile B", None, "nearest group 80-55-06; likely optimistic"),
    ("Ductile 120-90-02", "F36200", "A536", "", "Martensitic ductile (nodular) iron, quenched and tempered", 4, .257, T1, "ductile B", None, "nearest group 80-55-06; likely optimistic"),
    ("Austempered ductile grade 1", "", "A897", "", "Austempered ductile iron 130-90-09", 4, .256, HB, "ductile B", None, "nearest group 80-55-06; likely optimistic"),
    ("Malleable 32510", "F22200", "A47", "", "Ferritic malleable iron", 4, .264, HB, "ductile A", None, "nearest group: ferritic ductile"),
    ("Malleable 35018", "F22400", "A47", "", "Ferritic malleable iron", 4, .264, HB, "ductile A", None, "nearest group: ferritic ductile"),
    ("Pearlitic malleable 45006", "F23131", "A220", "", "Pearlitic malleable iron", 4, .264, HB, "ductile B", None, "nearest group: pearlitic ductile"),
    ("Pearlitic malleable 60004", "F24130", "A220", "", "Pearlitic malleable iron, oil quenched and tempered", 4, .264, HB, "ductile B", None, "nearest group: pearlitic ductile"),
    ("Ni-resist type 1", "F41000", "A436", "", "Austenitic gray iron (high nickel)", 4, .264, HB, "gray 30-40", None, "nearest group: gray iron class 30-40"),
    ("Ni-resist type 2", "F41002", "A436", "", "Austenitic gray iron (high nickel)", 4, .264, HB, "gray 30-40", None, "nearest group: gray iron class 30-40"),
    # --- Cast stainless -----------------------------------------------------------------------------
    ("CF-8", "J92600", "A743", "", "Cast austenitic stainless (cast 304)", 5, .280, HB, "304", None, "nearest group 304"),
    ("CF-3", "J92500", "A743", "", "Cast low-carbon austenitic stainless (cast 304L)", 5, .280, HB, "304", None, "nearest group 304"),
    ("CF-8M", "J92900", "A743", "", "Cast molybdenum austenitic stainless (cast 316)", 5, .280, HB, "316", None, "nearest group 316"),
    ("CF-3M", "J92800", "A743", "", "Cast low-carbon molybdenum austenitic stainless (cast 316L)", 5, .280, HB, "316", None, "nearest group 316"),
    ("CF-8C", "J92710", "A743", "", "Cast niobium-stabilized austenitic stainless (cast 347)", 5, .280, HB, "304", None, "nearest group 304"),
    ("CH-20", "J93402", "A743", "", "Cast heat-resisting austenitic stainless (cast 309)", 5, .280, HB, "304", None, "nearest group 304"),
    ("CK-20", "J94202", "A743", "", "Cast heat-resisting austenitic stainless (cast 310)", 5, .280, HB, "304", None, "nearest group 304"),
    ("CN-7M", "N08007", "A743", "", "Cast high-nickel austenitic stainless (alloy 20 type)", 5, .290, HB, "316", None, "nearest group 316"),
    ("HK-40", "J94204", "A297", "", "Cast heat-resistant chromium-nickel steel", 5, .280, HB, "316", None, "nearest group 316"),
    ("CA-15", "J91150", "A743", "", "Cast martensitic stainless (cast 410)", 5, .275, HB, "416 CD", None, "nearest group 416, at its cold-drawn figures"),
    ("CA-40", "J91153", "A743", "", "Cast martensitic stainless (cast 420)", 5, .275, HB, "416 CD", None, "nearest group 416, at its cold-drawn figures"),
    ("CA-6NM", "J91540", "A743", "", "Cast martensitic nickel-molybdenum stainless", 5, .278, HB, "416 CD", None, "nearest group 416, at its cold-drawn figures"),
    ("CB-7Cu-1", "J92180", "A747", "", "Cast precipitation-hardening stainless (cast 17-4PH)", 5, .280, HB, "17-4PH", None, "nearest group 17-4PH"),
    ("CD-4MCu", "J93370", "A890", "", "Cast duplex stainless", 5, .277, HB, "316", None, "nearest group 316"),
    # --- Other: titanium ------------------------------------------------------------------------------
    ("Ti grade 2", "R50400", "B348", "", "Commercially pure titanium, about 200 HB", 6, .163, HB, "Ti-6Al-4V", 200, "Ti-6Al-4V group corrected to 200 HB by the S33 rule"),
    ("Ti grade 4", "R50700", "B348", "", "Commercially pure titanium, about 265 HB", 6, .163, HB, "Ti-6Al-4V", 265, "Ti-6Al-4V group corrected to 265 HB by the S33 rule"),
    ("Ti-6Al-4V", "R56400", "B348", "AMS 4928", "Alpha-beta titanium alloy, annealed (grade 5)", 6, .160, T1, "Ti-6Al-4V", None, ""),
    ("Ti-6Al-4V ELI", "R56401", "B348", "AMS 4930", "Alpha-beta titanium alloy, extra low interstitial (grade 23)", 6, .160, T1, "Ti-6Al-4V", None, "density as Ti-6Al-4V (T1)"),
    ("Ti-6Al-2Sn-4Zr-2Mo", "R54620", "", "", "Near-alpha titanium alloy", 6, .164, HB, "Ti-6Al-4V", None, "nearest group Ti-6Al-4V"),
    ("Ti-3Al-2.5V", "R56320", "B348", "", "Alpha-beta titanium alloy (grade 9)", 6, .162, HB, "Ti-6Al-4V", None, "nearest group Ti-6Al-4V"),
    # --- Other: nickel and cobalt alloys ------------------------------------------------------------
    ("Inconel 718", "N07718", "B637", "AMS 5662", "Nickel-chromium-iron superalloy, solution treated", 6, .295, T1, "Ni soft", None, "density: middle of the T1 range .293-.297"),
    ("Inconel 718 aged", "N07718", "B637", "AMS 5663", "Nickel-chromium-iron superalloy, solution treated and aged", 6, .295, T1, "Ni hard", None, ""),
    ("Alloy 600", "N06600", "B166", "", "Nickel-chromium-iron alloy, annealed", 6, .306, HB, "Ni soft", None, "nearest group: Ni-base <=300 HB"),
    ("Alloy 625", "N06625", "B446", "", "Nickel-chromium-molybdenum alloy, annealed", 6, .305, HB, "Ni soft", None, "nearest group: Ni-base <=300 HB"),
    ("Alloy 400", "N04400", "B164", "", "Nickel-copper alloy, annealed", 6, .319, HB, "Ni soft", None, "nearest group: Ni-base <=300 HB; likely pessimistic"),
    ("Alloy K-500", "N05500", "B865", "", "Age-hardenable nickel-copper alloy, annealed", 6, .306, HB, "Ni soft", None, "nearest group: Ni-base <=300 HB"),
    ("Alloy X", "N06002", "B572", "", "Nickel-chromium-iron-molybdenum alloy, solution treated", 6, .297, HB, "Ni soft", None, "nearest group: Ni-base <=300 HB"),
    ("Alloy C-276", "N10276", "B574", "", "Nickel-molybdenum-chromium alloy, solution treated", 6, .321, HB, "Ni soft", None, "nearest group: Ni-base <=300 HB"),
    ("Alloy 800", "N08800", "B408", "", "Iron-nickel-chromium alloy, annealed", 6, .287, HB, "Ni soft", None, "nearest group: Ni-base <=300 HB"),
    ("Alloy 825", "N08825", "B425", "", "Nickel-iron-chromium alloy, annealed", 6, .294, HB, "Ni soft", None, "nearest group: Ni-base <=300 HB"),
    ("Nickel 200", "N02200", "B160", "", "Commercially pure nickel, annealed", 6, .321, HB, "Ni soft", None, "nearest group: Ni-base <=300 HB; likely pessimistic"),
    ("Cobalt alloy L-605", "R30605", "F90", "", "Cobalt-chromium-tungsten-nickel alloy, solution treated", 6, .330, HB, "Ni soft", None, "nearest group: Ni-base <=300 HB"),
    # --- Other: magnesium, zinc ---------------------------------------------------------------------
    ("Magnesium AZ31B", "M11311", "B107", "", "Wrought magnesium alloy", 6, .0639, HB, "Al CD", None, "nearest group: wrought Al CD; likely pessimistic"),
    ("Magnesium AZ91D", "M11916", "B94", "", "Magnesium die casting", 6, .0654, HB, "Al ST&A", None, "nearest group: Al castings; likely pessimistic"),
    ("Zinc alloy 3", "Z33520", "B86", "", "Zinc die-casting alloy", 6, .240, HB, "C360", None, "nearest group C360"),
    # --- Other: plastics (no plastics figures: the wrought aluminium CD group) ------------------------
    ("Acetal copolymer", "", "", "", "Polyoxymethylene (POM) rod and plate", 6, .0513, HB, "Al CD", None, "nearest group: wrought Al CD"),
    ("Nylon 6/6", "", "", "", "Polyamide 66 rod and plate", 6, .0412, HB, "Al CD", None, "nearest group: wrought Al CD"),
    ("PTFE", "", "", "", "Polytetrafluoroethylene rod and plate", 6, .0780, HB, "Al CD", None, "nearest group: wrought Al CD"),
    ("UHMW polyethylene", "", "", "", "Ultra-high-molecular-weight polyethylene", 6, .0339, HB, "Al CD", None, "nearest group: wrought Al CD"),
    ("HDPE", "", "", "", "High-density polyethylene", 6, .0343, HB, "Al CD", None, "nearest group: wrought Al CD"),
    ("Polypropylene", "", "", "", "Polypropylene homopolymer", 6, .0327, HB, "Al CD", None, "nearest group: wrought Al CD"),
    ("Polycarbonate", "", "", "", "Polycarbonate sheet and rod", 6, .0433, HB, "Al CD", None, "nearest group: wrought Al CD"),
    ("Acrylic", "", "", "", "Polymethyl methacrylate (PMMA) sheet and rod", 6, .0430, HB, "Al CD", None, "nearest group: wrought Al CD"),
    ("PVC rigid", "", "", "", "Rigid polyvinyl chloride", 6, .0502, HB, "Al CD", None, "nearest group: wrought Al CD"),
    ("ABS", "", "", "", "Acrylonitrile butadiene styrene", 6, .0376, HB, "Al CD", None, "nearest group: wrought Al CD"),
    ("PEEK", "", "", "", "Polyether ether ketone, unfilled", 6, .0473, HB, "Al CD", None, "nearest group: wrought Al CD"),
    ("Phenolic CE", "", "", "", "Canvas-reinforced phenolic laminate (grade CE)", 6, .0495, HB, "Al CD", None, "nearest group: wrought Al CD"),
]

# Unit power of groups chosen for materials whose own class differs (plastics, magnesium, zinc)
HP_NOTE = {"Al CD": "S18 6061/2024 (nearest group)", "Al ST&A": "S18 6061/2024 (nearest group)",
           "C360": "S18 C360 (nearest group)"}

# ---------------------------------------------------------------------------------------------

def hardness_factor(grp_key, hb):
    if hb is None:
        return 1.0
    return s33(hb) / s33(GROUP_HB[grp_key])

def rows():
    seen = set()
    for (name, uns, astm, sae, desc, cls, dens, dsrc, gkey, hb, note) in MATERIALS:
        key = name.strip().lower()
        if key in seen:
            raise SystemExit(f"duplicate NAME1: {name}")
        seen.add(key)
        if not 0 <= cls <= 6:
            raise SystemExit(f"bad class for {name}: {cls}")
        g = GROUPS[gkey]
        k = hardness_factor(gkey, hb)
        data = spread_data(g, k)
        if name == "1212":
            assert all(v == 100 for v in data), "the template must be all 100"
        hpturn = g["hp"]
        dr, mr = CLASS_HP_RATIO[cls]
        src = [f"cutting data: {g['text']} [{g['sources']}]"]
        if hb is not None:
            src.append(f"speeds x {k:.2f} for {hb} HB against the group's {GROUP_HB[gkey]} HB (S33 rule)")
        if note:
            src.append(note)
        src.append("density: " + ("reference Table 1" if dsrc == T1 else "typical handbook value, not in the reference"))
        hp_src = g["hp_src"]
        if cls == 6 and gkey in HP_NOTE:
            hp_src = HP_NOTE[gkey] + ", likely high for this material"
        src.append(f"HPTURN: {hp_src} (Table 10); HPDRILL, HPMILL: by the class's drill/turn and mill/turn ratios")
        yield [name, uns, astm, sae, desc, str(cls), num(dens, 4), num(hpturn, 3), num(hpturn * dr, 3),
               num(hpturn * mr, 3), ",".join(str(v) for v in data), "; ".join(src)]

def num(v, places):
    return f"{v:.{places}f}".rstrip("0").rstrip(".")

def factors_markdown():
    out = ["| group | turn S hss/cc | mill S hss/cc | drill S hss/cc | ream S hss/cc | tap S | saw S/F | "
           "turn F | mill F | feed class | passes F |", "|" + "---|" * 11]
    for key, g in GROUPS.items():
        p = lambda pair: f"{pct(pair[0])}/{pct(pair[1])}"
        out.append(f"| {key} | {p(g['turn'])} | {p(g['mill'])} | {p(g['drill'])} | {p(g['ream'])} | "
                   f"{pct(g['tap'][0])} | {p(g['saw'])} | {pct(g['turn_feed'])} | {pct(g['mill_feed'])} | "
                   f"{g['feed']} ({pct(FEED_CLASS[g['feed']])}) | {pct(g['passes'])} |")
    return "\n".join(out) + "\n"

def main():
    if "--factors" in sys.argv[1:]:
        sys.stdout.write(factors_markdown())
        return
    buf = io.StringIO()
    buf.write("# Archive materials. Generated by generate_archive.py from the machining reference; do not edit by hand.\n")
    buf.write("# DATA: 310 percentages relative to the template 1212, pairs (S,F) for groups 1..31, tool kinds 1..5.\n")
    w = csv.writer(buf, lineterminator="\n")
    w.writerow(["NAME1", "NAME2", "NAME3", "NAME4", "DESCRIPTION", "CLASS", "DENSITY", "HPTURN", "HPDRILL",
                "HPMILL", "DATA", "SOURCE"])
    for r in rows():
        w.writerow(r)
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "materials.csv"), "w", encoding="utf-8", newline="") as fh:
        fh.write(buf.getvalue())

if __name__ == "__main__":
    main()
