#!/usr/bin/env python3
"""Generates the game's configuration tables (assets/config/*.json) from inputs.json.

The economy is written as formulas over a few inputs, so it can be rebalanced and regenerated:

  ship price      b(L) = ship_price_first * ship_price_ratio^(L-1); each coin purchase multiplies the
                  price by price_gold_add (below 1 + 1/18, so that holding every berth full of one
                  ship and buying one more never raises what the harbour is worth when dismantled)
  catch value     E(L, u) = earning_first * earning_ratio^(L-1) * (1 + upgrade_earning_step*(u-1))
  speed           v(L, u) = (speed_first + speed_step*(L-1)) * (1 + upgrade_speed_step*(u-1))
  active income   I(U, P) = slots(P) * catches_per_lap * E(U-1) * v(U-1) / lap_seconds_at_speed_1
                  (the player's best ships out at sea)
  ship by level   S(P) = 1 + round(50 * ((P-1)/29)^ship_at_level_exponent): the ship a player of level
                  P is expected to have unlocked; player experience needs follow from it, since a
                  merge into level k earns 20*k
  offline income  a share of I(S(P), P) (offline_share_of_active at level 1 to
                  offline_share_of_active_top at the top level), at least offline_floor_buys_8h coin-buy
                  purchases an 8-hour absence
  berths, tech, customers, level-up coins: a number of seconds of I at the level they belong to

Run: python3 tools/tablegen/tablegen.py           (writes assets/config/ and tools/tablegen/text_keys.txt)
     python3 tools/tablegen/tablegen.py --check   (writes nothing; names each committed file that differs, exit 1)
     python3 tools/tablegen/tablegen.py --report  (also prints the pacing estimate)
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
OUT = os.path.join(ROOT, "assets", "config")

with open(os.path.join(HERE, "inputs.json"), encoding="utf-8") as f:
    K = json.load(f)

TEXT_KEYS = []  # texts that players read (localisation keys), in first-use order


def key(text):
    if text and text not in TEXT_KEYS:
        TEXT_KEYS.append(text)
    return text


# ---------------------------------------------------------------- large-number text

def magnitude_name(m):
    if m <= 0:
        return ""
    if m <= 4:
        return "KMBT"[m - 1]
    n = m - 5  # bijective base 26 from 5: a..z, aa..
    s = ""
    n += 1
    while n > 0:
        n -= 1
        s = chr(ord("a") + n % 26) + s
        n //= 26
    return s


def big(x):
    """Text form of a large number: a coefficient below 1000 and a magnitude letter."""
    if x < 0:
        raise ValueError(x)
    if x < 1000:
        r = round(x, 2)
        return str(int(r)) if r == int(r) else ("%.2f" % r).rstrip("0").rstrip(".")
    m = int(math.floor(math.log(x, 1000)))
    c = x / 1000 ** m
    if c >= 999.9995:
        m += 1
        c = x / 1000 ** m
    text = ("%.3f" % c).rstrip("0").rstrip(".")
    return text + magnitude_name(m)


def f32(x):
    """Round a value the game keeps in single precision to a short decimal."""
    return float("%.6g" % x)


# ---------------------------------------------------------------- economy formulas

SHIPS = K["ships"]
LEVELS = K["player_levels"]


def ship_price(L):
    return K["ship_price_first"] * K["ship_price_ratio"] ** (L - 1)


def price_gold_add(L):
    t = (L - 1) / (SHIPS - 1)
    return round(K["price_gold_add_low"] + (K["price_gold_add_high"] - K["price_gold_add_low"]) * t, 3)


def earning(L, u=1):
    return K["earning_first"] * K["earning_ratio"] ** (L - 1) * (1 + K["upgrade_earning_step"] * (u - 1))


def speed(L, u=1):
    return (K["speed_first"] + K["speed_step"] * (L - 1)) * (1 + K["upgrade_speed_step"] * (u - 1))


def slots(P):
    return min(K["slots_max"], K["slots_first"] + P // K["slots_every_levels"])


def income(U, P):
    sail = max(1, U - 1)
    per_ship = K["catches_per_lap"] * earning(sail) * speed(sail) / K["lap_seconds_at_speed_1"]
    return slots(P) * per_ship


def gold_buy_gap(U):
    """Ship levels between the best ship and the one bought for coins: it widens by one every two
    ships up to gold_buy_gap, so the first ships come from a handful of purchases."""
    return min(K["gold_buy_gap"], max(1, (U + 1) // 2))


def gold_buy_lv(U):
    return max(1, U - gold_buy_gap(U))


def ruby_buy_level(U):
    return max(1, U - K["ruby_buy_gap"])


def ship_at_level(P):
    raw = 1 + round((SHIPS - 1) * ((P - 1) / (LEVELS - 1)) ** K["ship_at_level_exponent"])
    return raw


SHIP_AT = {}
prev = 0
for P in range(1, LEVELS + 1):
    s = max(ship_at_level(P), prev + 1) if P > 1 else 1
    SHIP_AT[P] = min(s, SHIPS)
    prev = SHIP_AT[P]
SHIP_AT[LEVELS] = SHIPS


def level_at_ship(U):
    return max(P for P in range(1, LEVELS + 1) if SHIP_AT[P] <= U)


def stage_exp(U):
    """Experience of making the next ship from one U and ships of the coin-buy level: the merges, and
    the share of those coin-buy ships that come out of common gift boxes (each brings experience
    when it opens)."""
    g = gold_buy_lv(U)
    exp = sum(2 ** (U - k) * k for k in range(g + 1, U + 1)) + (U + 1)
    boxed = K["box_ship_share"] * 2 ** (U - g) * K["box_open_exp_per_ship_level"] * g / 20.0
    return 20 * (exp + boxed)


def ship_position(P):
    """The ship a player of level P has made so far, as a fraction (1 at level 1, the top ship at the
    top level): the experience of a level is that of the ships between two positions, so rows grow
    smoothly instead of alternating between one and two whole ships."""
    return 1 + (SHIPS - 1) * ((P - 1) / (LEVELS - 1)) ** K["ship_at_level_exponent"]


def level_exp(P):
    lo, hi = ship_position(P), ship_position(P + 1)
    total, u = 0.0, lo
    while u < hi - 1e-9:
        step = min(hi, math.floor(u) + 1) - u
        total += step * stage_exp(min(SHIPS - 1, int(math.floor(u))))
        u += step
    # A few rows are shaped by hand: the levels before the common gift boxes start are paid by the
    # starting wallet alone, so they stay short enough for it to carry the player into the boxes.
    return total * K["exp_scale"] * K["exp_row_scale"].get(str(P), 1.0)


def offline_income(U, P):
    """Offline coins a second: a share of the active income, and never less than a number of
    coin-buy purchases an 8-hour absence, so the first returns bring something to spend."""
    floor = K["offline_floor_buys_8h"] * ship_price(gold_buy_lv(U)) / (8 * 3600)
    # The share grows from the first level to the top one: the catch buys fewer coin-buy ships a
    # minute as the ships climb, and the middle levels' returns would otherwise fill the wallet.
    t = (P - 1) / (LEVELS - 1)
    share = K["offline_share_of_active"] + (K["offline_share_of_active_top"] - K["offline_share_of_active"]) * t
    return max(share * income(U, P), floor)


def plane_box(U, offsets, weights):
    out = {}
    for o, w in zip(offsets, weights):
        lv = min(max(1, U - o), max(1, U - 1)) if U > 1 else 1
        out[lv] = out.get(lv, 0) + w
    levels = sorted(out)
    return levels, [out[l] for l in levels]


def fish_group_of(L):
    return 1 + (L - 1) // K["ships_per_group"]


# ---------------------------------------------------------------- helpers for rows

def color(r, g, b, a=1.0):
    return {"r": r, "g": g, "b": b, "a": a}


SCHEMA = {
    # CfgGameData
    "C_Player": "id level icon level_mate exp total_exp coin_gift ruby farm_count slots park_place_max fishing_place_max park_need_time park_need_price offline_earning",
    "C_Plane": "id name icon sound type price_gold price_gold_add gold_buy_lv price_ruby price_ruby_add ruby_buy_level common_box_rand_lv common_box_rand_weight rare_box_rand_lv rare_box_rand_weight consumer_need_price fish_group fish_group_weight",
    "C_PlaneLevel": "id plane_id level upgrade_price value fishing_earning earning_slider earning_color speed speed_slider speed_color capacity capa_slider capa_color range range_slider range_color",
    "C_Tech_Info": "id name type desc icon inactive_icon active_icon goal_icon style",
    "C_TechLevel": "id level type increase price gem param",
    "C_Fish": "id name type e_name home icon group rate price size range",
    "C_Fish_Level": "id level fish_count price fish_length fish_weight",
    "C_Consumer": "id name icon player_level group max_kind bg_type rate need need_weight",
    "C_Consumer_Level": "id pre_level exp total_exp add_value total_price_min total_price_max",
    "C_Currency": "id currency_id currency_icon currency_icon_small currency_icon_tiny currency_icon_small_outside default_value",
    "C_Achievement": "id name desc type max_value rewards style icon",
    # GameData
    "C_Goods": "id name desc type icon_big icon icon_small price rarity default_value param delay max_drop_per_day price_ruby",
    "C_Fish_Bait": "id name desc gid value param level",
    "C_Drop": "id name goods_id value drop_min drop_max drop_rate drop_type desc",
    "C_Rewards": "id name desc reward_type goods_id count param other",
    "C_Source": "id type count target_id desc",
    "C_Craft": "id activity_type order_id name craft_type source reward craft_time craft_bg",
    "C_Roulette": "id name goods_id count show_rate drop_rate",
    "C_FuncDialog": "id name func_type open_type open_level open_day start_time last_time max_score",
    "C_Exchange": "id activity_type request order_id pre_reward mid_reward adv_reward score score_type desc",
    "C_Request": "id type order_id param_id icon name desc",
    "C_Quest": "id name desc quest_type target_dialog open_level icon target rewards param_key param_value",
    "C_SignIn": "id name type day rewards",
    "C_Treasure_Chest": "id name desc type order_id need_key rewards last_time icon",
    "C_Treasure_Item": "id name level icon value",
    "C_Precious": "id activity_type order_id act_id name type score rewards",
    "C_RubyShop": "id shop_id type func_type order_id rewards name desc",
    "C_Monster": "id name desc type default_value param delay drop_goods rewards icon",
    "C_MysticStore": "id name goods count count_unit currency price rate score value",
    # TalkGameData
    "C_Character": "id name desc icon",
    "C_TalkGroup": "id type character repeat bubble_type",
    "C_Talk": "id type order pre_id content rewards event_name param",
}


def stored(record, values):
    names = SCHEMA[record].split()
    missing = [n for n in names if n not in values]
    extra = [n for n in values if n not in names]
    if missing or extra:
        raise SystemExit("%s: missing %s, unknown %s" % (record, missing, extra))
    return {"_" + n[0].upper() + n[1:]: values[n] for n in names}


# Enumeration values as stored.
TECH = {"Default": 0, "OfflineEarning": 1, "BuyShipDiscount": 2, "FarmCount": 3, "SpeedUp": 4}
CUR = {"Coin": 1, "Ruby": 2, "Exp": 3, "QuestCup": 4, "FishingCan": 5, "AD": 6, "MysticScore": 7, "OctopusCoin": 8}
ACHIEVE = {"Fishing": 1, "Customers": 2, "Merge": 3, "Gem": 4, "Gold": 5}
GT = {"Default": 0, "Fish": 1, "Coin": 2, "Ruby": 3, "Exp": 4, "Fragment": 5, "Rubybox": 6, "Key": 7,
      "Treasuremap": 8, "DriftBottle": 9, "PointsRewards": 10, "Cannonball": 11, "FishCan": 12, "Spool": 13,
      "RunSpeed": 14, "PlaneBox": 18, "AdBoxX10": 19, "AdBoxX4": 20, "Heart": 22, "TreasureMergeIcon": 23,
      "OctopusCoin": 24, "OctopusArm": 25, "FishHook": 26, "FishBait": 27}
RARITY = {"Default": 0, "epic": 1, "common": 2, "rare": 3, "legendary": 4, "exotic": 5, "venom": 6}
DROP = {"Collect": 3, "Monster": 4}
RW = {"Default": 0, "EarnTime": 1, "Ruby": 2, "Goods": 3, "Coin": 4, "FishingTime": 5}
SRC = {"Goods": 1, "Fish": 2, "Coin": 3}
ACT = {"Default": 0, "Craft": 1, "WorkShop": 2, "Roulette": 5, "Consumer": 6, "Quest": 7, "SignIn": 8,
       "PlaneShop": 9, "RubyShop": 10, "FishDepot": 11, "Technology": 12, "Booster": 13, "DailyTruck": 19,
       "Monster": 20, "SimpleExchange": 21, "SeasonPass": 22, "PointsRewards": 23, "PreciousNormal": 24,
       "PreciousAdvance": 25, "TimePotions": 26, "Treasure": 27, "MysticStore": 32}
OPEN = {"Default": 0, "Level": 1, "Event": 2, "Popup": 3, "Close": 4, "Activity": 5}
SCORE = {"Default": 0, "User_Level": 1, "MysticStore": 2, "Quest": 3, "SignIn": 4}
REQ = {"PlaneLevel": 1}
QT = {"MergeShip": 1, "CollectFish": 2, "CompleteOrders": 3, "PlayRoulette": 4, "Booster": 5,
      "CollectCoin": 6, "KillOctopus": 7, "CollectRuby": 8}
CHEST = {"Bronze": 1, "Silver": 2, "Gold": 3}
PREC = {"Precious": 1, "AD": 2, "PointsRewards": 4}
RSHOP = {"FreeGold": 1, "FreeRuby": 2}
MCUR = {"AD": 1, "Ruby": 2, "OctopusCoin": 3}
TALK = {"Group2": 1, "OctopusInit": 2, "MysticStoreInit": 3, "ConsumerClose": 4, "ConsumerOpen": 5,
        "DeliveryTruckInit": 6, "WorkShopInit": 7, "SimpleExchange": 8, "WhiteCatFishing": 9,
        "WhiteCatIdle": 10, "ShowOctopus": 11, "GuideBuy": 12, "GuideMerge": 13, "GuideRunned": 14,
        "GuideReturned": 15, "GuideDown": 16}
BUBBLE = {"Normal": 1, "Guide": 2}

# ================================================================ CfgGameData

def gen_players():
    rows = []
    places = 4
    total = 0.0
    berth_levels = K["berth_levels"]
    assert len(berth_levels) == 14, "berths 5 to 18 need 14 levels"
    max_offline_tech = K["tech_increase_per_level"]["OfflineEarning"] * 20
    for P in range(1, LEVELS + 1):
        U = SHIP_AT[P]
        # Past the top level the rows hold the last level's need, a little more each level.
        exp = level_exp(P) if P < LEVELS else level_exp(LEVELS - 1) * 1.05
        exp = float(math.floor(exp / 10) * 10)
        if P in berth_levels:
            places += 1
        inc = income(U, P)
        berth = places - 4
        offline = offline_income(U, P)
        assert offline * (1000 + max_offline_tech) / 1000 < inc, "offline income must stay below active income"
        rows.append(stored("C_Player", {
            "id": P, "level": P, "icon": "Sprites/Icons/icon_level_%02d" % P, "level_mate": "",
            "exp": exp, "total_exp": total,
            "coin_gift": big(K["coin_gift_seconds"] * inc),
            "ruby": K["ruby_gift_first"] + P // K["ruby_gift_every_levels"],
            "farm_count": K["farm_count_first"] + K["farm_count_step"] * (P - 1),
            "slots": slots(P), "park_place_max": places, "fishing_place_max": 4,
            "park_need_time": int(round(K["berth_time_base"] * max(1, berth) ** K["berth_time_exponent"])),
            "park_need_price": f32(float(round(max(K["berth_price_min"], K["berth_price_seconds"] * inc), -2))),
            "offline_earning": big(offline),
        }))
        total += exp
    return rows


def gen_ships():
    ships, levels = [], []
    lid = 1
    for L in range(1, SHIPS + 1):
        # Common gift boxes hold the coin-buy ship, so what they bring pairs with what is bought.
        cl, cw = plane_box(L, [L - gold_buy_lv(L)] * len(K["common_box_weights"]), K["common_box_weights"])
        rl, rw = plane_box(L, K["rare_box_offsets"], K["rare_box_weights"])
        G = fish_group_of(L)
        groups, weights = ([G - 1, G], [30, 70]) if G > 1 else ([1], [100])
        P = level_at_ship(L)
        ships.append(stored("C_Plane", {
            "id": L, "name": "Ship %d" % L, "icon": "Sprites/Ships/ship_%02d" % L, "sound": "",
            "type": 1 + (L - 1) // 10,
            "price_gold": big(ship_price(L)), "price_gold_add": price_gold_add(L),
            "gold_buy_lv": gold_buy_lv(L),
            "price_ruby": int(K["ruby_price_first"] + K["ruby_price_per_ship"] * (L - 1)),
            "price_ruby_add": K["ruby_price_add"], "ruby_buy_level": ruby_buy_level(L),
            "common_box_rand_lv": cl, "common_box_rand_weight": cw,
            "rare_box_rand_lv": rl, "rare_box_rand_weight": rw,
            "consumer_need_price": big(K["consumer_price_seconds"] * income(L, P)),
            "fish_group": groups, "fish_group_weight": weights,
        }))
        top_speed = speed(SHIPS, K["upgrade_levels"])
        for u in range(1, K["upgrade_levels"] + 1):
            levels.append(stored("C_PlaneLevel", {
                "id": lid, "plane_id": L, "level": u,
                "upgrade_price": big(K["upgrade_price_share"] * ship_price(L) * K["upgrade_price_ratio"] ** (u - 1)),
                "value": u,
                "fishing_earning": big(earning(L, u)),
                "earning_slider": f32(min(1.0, (L - 1 + u / K["upgrade_levels"]) / SHIPS)),
                "earning_color": color(1.0, 0.78, 0.2),
                "speed": f32(speed(L, u)), "speed_slider": f32(speed(L, u) / top_speed),
                "speed_color": color(0.3, 0.75, 1.0),
                "capacity": float(10 + L), "capa_slider": f32((10 + L) / (10.0 + SHIPS)),
                "capa_color": color(0.45, 0.9, 0.4),
                "range": float(5 + L // 2), "range_slider": f32((5 + L // 2) / (5.0 + SHIPS // 2)),
                "range_color": color(0.8, 0.5, 1.0),
            }))
            lid += 1
    return ships, levels


def gen_tech():
    info = [
        (1, "OfflineEarning", "Increase offline earnings", "tech_offline"),
        (2, "FarmCount", "Increase dock capacity", "tech_capacity"),
        (3, "SpeedUp", "Increase ship speed", "tech_speed"),
    ]
    infos, levels = [], []
    lid = 1
    for iid, kind, name, icon in info:
        infos.append(stored("C_Tech_Info", {
            "id": iid, "name": key(name), "type": TECH[kind], "desc": "",
            "icon": "Sprites/Icons/%s" % icon, "inactive_icon": "", "active_icon": "", "goal_icon": "",
            "style": "Sprites/UI/tech_bg_%d" % iid,
        }))
        step = K["tech_increase_per_level"][kind]
        for lv in range(0, 21):
            if lv == 0:
                price = 0
            else:
                U = min(SHIPS, int(round(2 + K["tech_ships_per_level"] * lv)))
                price = K["tech_price_seconds"] * income(U, level_at_ship(U))
            levels.append(stored("C_TechLevel", {
                "id": lid, "level": lv, "type": TECH[kind], "increase": step * lv,
                "price": big(price), "gem": 0, "param": 0,
            }))
            lid += 1
    return infos, levels


FISH_NAMES = [
    ["Sprat", "Herring", "Sardine", "Anchovy"], ["Mackerel", "Mullet", "Perch", "Whiting"],
    ["Sea Bream", "Pollock", "Haddock", "Gurnard"], ["Cod", "Sea Bass", "Hake", "John Dory"],
    ["Plaice", "Sole", "Turbot", "Halibut"], ["Salmon", "Trout", "Char", "Grayling"],
    ["Tuna", "Bonito", "Albacore", "Wahoo"], ["Swordfish", "Marlin", "Sailfish", "Barracuda"],
    ["Grouper", "Snapper", "Amberjack", "Cobia"], ["Monkfish", "Lanternfish", "Oarfish", "Anglerfish"],
    ["Sunfish", "Coelacanth", "Golden Koi", "Moonfish"],
]


def gen_fish():
    rows = []
    fid = 1
    mult = [0.8, 1.0, 1.25, 1.6]
    rates = [40, 30, 20, 10]
    assert len(FISH_NAMES) >= K["fish_groups"]
    for G in range(1, K["fish_groups"] + 1):
        first_ship = (G - 1) * K["ships_per_group"] + 1
        for i, name in enumerate(FISH_NAMES[G - 1]):
            rows.append(stored("C_Fish", {
                "id": fid, "name": name, "type": 1, "e_name": key(name), "home": "",
                "icon": "Sprites/Fish/fish_%02d" % fid, "group": G, "rate": rates[i],
                "price": big(K["fish_price_share"] * earning(first_ship) * mult[i]),
                "size": 10 + 5 * i + 3 * G, "range": float(1 + G),
            }))
            fid += 1
    levels = []
    for lv in range(1, 11):
        levels.append(stored("C_Fish_Level", {
            "id": lv, "level": lv, "fish_count": 10 * lv,
            "price": big(K["depot_level_price_first"] * K["depot_level_price_ratio"] ** (lv - 1)),
            "fish_length": f32(1.0 + 0.1 * (lv - 1)), "fish_weight": float(K["depot_weight_step"] * (lv - 1)),
        }))
    return rows, levels


def gen_consumers():
    people = [("Old Sailor", 1, 1, "Brown"), ("Fishwife", 1, 1, "Blue"), ("Cook", 1, 2, "Yellow"),
              ("Innkeeper", 3, 2, "Brown"), ("Merchant", 5, 2, "Purple"), ("Lighthouse Keeper", 7, 3, "Blue"),
              ("Chef", 9, 3, "Yellow"), ("Captain", 12, 3, "Purple"), ("Baker", 15, 2, "Brown"),
              ("Harbour Master", 18, 3, "Blue"), ("Collector", 22, 3, "Purple"), ("Admiral", 26, 3, "Yellow")]
    rows = []
    for i, (name, lvl, kinds, bg) in enumerate(people, start=1):
        rows.append(stored("C_Consumer", {
            "id": i, "name": name, "icon": "Sprites/Consumers/consumer_%02d" % i, "player_level": lvl,
            "group": 1 + (i - 1) // 4, "max_kind": kinds, "bg_type": bg, "rate": 100 - 4 * i,
            "need": [1, 2], "need_weight": [70, 30],
        }))
    levels = [stored("C_Consumer_Level", {
        "id": i, "pre_level": i - 1, "exp": 10 * i, "total_exp": 5 * i * (i + 1), "add_value": 5 * i,
        "total_price_min": str(100 * i), "total_price_max": str(200 * i)}) for i in range(1, 6)]
    return rows, levels


def gen_currencies():
    rows = []
    for i, (name, icon) in enumerate([("Coin", "coin"), ("Ruby", "ruby"), ("Exp", "exp"), ("QuestCup", "cup"),
                                      ("FishingCan", "fishcan"), ("AD", "ad"), ("MysticScore", "mystic"),
                                      ("OctopusCoin", "octopus_coin")], start=1):
        rows.append(stored("C_Currency", {
            "id": i, "currency_id": CUR[name], "currency_icon": "Sprites/Icons/icon_%s" % icon,
            "currency_icon_small": "Sprites/Icons/icon_%s_small" % icon,
            "currency_icon_tiny": "Sprites/Icons/icon_%s_tiny" % icon, "currency_icon_small_outside": "",
            "default_value": 0,
        }))
    return rows


def gen_achievements():
    rows = []
    for i, (name, kind, icon) in enumerate([("Fish caught", "Fishing", "fish"), ("Customers served", "Customers", "consumer"),
                                            ("Ships merged", "Merge", "merge"), ("Rubies earned", "Gem", "ruby"),
                                            ("Coins earned", "Gold", "coin")], start=1):
        rows.append(stored("C_Achievement", {
            "id": i, "name": key(name), "desc": "", "type": ACHIEVE[kind], "max_value": 0, "rewards": [],
            "style": "Sprites/UI/achieve_bg_%d" % (1 + (i - 1) % 3), "icon": "Sprites/Icons/achieve_%s" % icon,
        }))
    return rows


# ================================================================ GameData

GOODS = [
    # id, name, desc, type, rarity, default_value, max_drop_per_day
    (1, "Coins", "Coins to buy ships, berths and upgrades.", "Coin", "common", 0, 0),
    (2, "Rubies", "Precious stones for special purchases.", "Ruby", "rare", 0, 0),
    (3, "Experience", "Raises your captain level.", "Exp", "common", 0, 0),
    (8, "Drift Bottle", "A message in a bottle. It shows the way to the Treasure Map.", "DriftBottle", "rare", 0, 1),
    (10, "Cannonball", "Fire it at the Giant Octopus.", "Cannonball", "common", 0, 0),
    (11, "Fish Cans", "Used to grow the fish in your depot.", "FishCan", "common", 0, 0),
    (12, "Spool", "Fishing line for the workshop.", "Spool", "common", 0, 0),
    (20, "Octopus Coins", "Spend them in the Mystic Store.", "OctopusCoin", "epic", 0, 5),
    (21, "Heart", "Fills the Season Pass.", "Heart", "rare", 0, 0),
    (30, "Lucky Clover", "Each one adds 100 points to the Points Rewards.", "PointsRewards", "epic", 0, 3),
    (99, "Fish", "A fresh catch.", "Fish", "common", 0, 0),
    (101, "Booster", "Speeds up your ships for a while.", "RunSpeed", "epic", 0, 0),
    (201, "Worm Bait", "Catch x1.5 per round.", "FishBait", "common", 1, 0),
    (202, "Shrimp Bait", "Catch x2 per round.", "FishBait", "rare", 2, 0),
    (203, "Squid Bait", "Catch x2.5 per round.", "FishBait", "epic", 3, 0),
    (204, "Golden Lure", "Catch x3 per round.", "FishBait", "legendary", 4, 0),
    (205, "Mythic Lure", "Catch x3.5 per round.", "FishBait", "exotic", 5, 0),
    (300, "Gift Box", "Holds a ship.", "PlaneBox", "common", 0, 0),
    (301, "Rare Gift Box", "Holds a better ship.", "PlaneBox", "rare", 0, 0),
    (311, "Gift Box x10", "Watch a video for ten rare gift boxes.", "AdBoxX10", "legendary", 0, 0),
    (312, "Gift Box x4", "Watch a video for a reward.", "AdBoxX4", "epic", 0, 0),
    (402, "Octopus Arm", "Fills the Treasure board and feeds the workshop.", "OctopusArm", "rare", 0, 20),
    (500, "Hook", "A sturdy hook for the workshop.", "FishHook", "common", 0, 0),
]


def gen_goods():
    rows = []
    for gid, name, desc, kind, rarity, grade, per_day in GOODS:
        slug = name.lower().replace(" ", "_")
        rows.append(stored("C_Goods", {
            "id": gid, "name": key(name), "desc": key(desc), "type": GT[kind],
            "icon_big": "Sprites/Goods/%s_big" % slug, "icon": "Sprites/Goods/%s" % slug,
            "icon_small": "Sprites/Goods/%s_small" % slug, "price": 0, "rarity": RARITY[rarity],
            "default_value": grade, "param": 0, "delay": 0, "max_drop_per_day": per_day, "price_ruby": 0,
        }))
    return rows


class Rewards:
    def __init__(self):
        self.rows = []
        self.index = {}

    def get(self, goods_id, count, kind="Goods", param=0, name=""):
        k = (goods_id, str(count), kind, param)
        if k not in self.index:
            rid = len(self.rows) + 1
            self.index[k] = rid
            label = name or next(g[1] for g in GOODS if g[0] == goods_id)
            self.rows.append(stored("C_Rewards", {
                "id": rid, "name": label, "desc": "", "reward_type": RW[kind], "goods_id": goods_id,
                "count": str(count), "param": param, "other": "",
            }))
        return self.index[k]

    # Coins worth `seconds` of the offline income at the moment they are given.
    def coins_for(self, seconds, param=0):
        return self.get(1, seconds, "EarnTime", param, "Coins")

    def rubies(self, n):
        return self.get(2, n, "Ruby")


def gen_drops():
    rows = [
        (1, "Octopus arm find", 402, 1, 1, 2, 30, "Collect"),
        (2, "Lucky clover find", 30, 1, 1, 2, 20, "Collect"),
        (3, "Octopus coin find", 20, 1, 1, 2, 15, "Collect"),
        (11, "Octopus coins", 20, 0, 2, 6, 40, "Monster"),
        (12, "Octopus arms", 402, 0, 1, 4, 35, "Monster"),
        (13, "Coins", 1, 0, 50, 200, 25, "Monster"),
    ]
    return [stored("C_Drop", {"id": i, "name": n, "goods_id": g, "value": v, "drop_min": lo, "drop_max": hi,
                              "drop_rate": w, "drop_type": DROP[t], "desc": ""}) for i, n, g, v, lo, hi, w, t in rows]


def gen_crafts(R):
    sources, crafts = [], []

    def src(kind, count, target):
        sid = len(sources) + 1
        sources.append(stored("C_Source", {"id": sid, "type": SRC[kind], "count": count, "target_id": target, "desc": ""}))
        return sid

    craft_list = [
        ("Cannonballs", [("Goods", 3, 12), ("Fish", 20, 1)], [R.get(10, 5)], 600, "Green"),
        ("Booster", [("Goods", 3, 500), ("Goods", 2, 12)], [R.get(101, 1)], 1800, "Blue"),
        ("Fish Cans", [("Fish", 30, 5)], [R.get(11, 300)], 900, "Green"),
        ("Rare Gift Box", [("Goods", 5, 402), ("Goods", 2, 500)], [R.get(301, 1)], 3600, "Purple"),
        ("Octopus Coins", [("Goods", 3, 402), ("Fish", 40, 9)], [R.get(20, 15)], 1200, "Blue"),
    ]
    cid = 1
    for order, (name, mats, rewards, seconds, bg) in enumerate(craft_list):
        crafts.append(stored("C_Craft", {
            "id": cid, "activity_type": ACT["Craft"], "order_id": order, "name": name, "craft_type": 1,
            "source": [src(*m) for m in mats], "reward": rewards, "craft_time": seconds, "craft_bg": bg}))
        cid += 1
    baits = [("Worm Bait", 201, [("Goods", 2, 12)], 120), ("Shrimp Bait", 202, [("Goods", 3, 12), ("Goods", 1, 500)], 240),
             ("Squid Bait", 203, [("Goods", 3, 500), ("Goods", 2, 402)], 480),
             ("Golden Lure", 204, [("Goods", 5, 500), ("Goods", 4, 402)], 900),
             ("Mythic Lure", 205, [("Goods", 8, 500), ("Goods", 8, 402), ("Goods", 5, 12)], 1800)]
    cid = 101
    for order, (name, gid, mats, seconds) in enumerate(baits):
        crafts.append(stored("C_Craft", {
            "id": cid, "activity_type": ACT["WorkShop"], "order_id": order, "name": name, "craft_type": 1,
            "source": [src(*m) for m in mats], "reward": [R.get(gid, 1)], "craft_time": seconds, "craft_bg": ""}))
        cid += 1
    return sources, crafts


def gen_baits():
    names = {2: ("Worm Bait", 201), 3: ("Shrimp Bait", 202), 4: ("Squid Bait", 203), 5: ("Golden Lure", 204),
             6: ("Mythic Lure", 205)}
    return [stored("C_Fish_Bait", {"id": bid, "name": n, "desc": "", "gid": gid, "value": bid - 1, "param": 0,
                                   "level": bid - 1}) for bid, (n, gid) in sorted(names.items())]


def gen_roulette():
    cells = [("Rubies", 2, 5, 60, 40), ("Fish Cans", 11, 200, 100, 100), ("Booster", 101, 1, 60, 50),
             ("Rare Gift Box", 301, 2, 60, 40), ("Cannonballs", 10, 5, 80, 80), ("Spools", 12, 5, 100, 100),
             ("Hooks", 500, 5, 100, 100), ("Octopus Arms", 402, 5, 80, 80), ("Octopus Coins", 20, 20, 50, 30),
             ("Shrimp Bait", 202, 3, 60, 60)]
    return [stored("C_Roulette", {"id": i, "name": n, "goods_id": g, "count": c, "show_rate": s, "drop_rate": d})
            for i, (n, g, c, s, d) in enumerate(cells, start=1)]


DAY = 86400
FEATURES = [
    # func_type, open_type, open_level, start_time (pause), last_time
    ("SignIn", "Level", 2, 0, 0), ("Consumer", "Level", 3, 0, 0), ("FishDepot", "Level", 3, 0, 0),
    ("Quest", "Level", 4, 0, 0),
    ("Roulette", "Level", 5, 0, 0), ("TimePotions", "Level", 5, 0, 0),
    ("Technology", "Level", 6, 0, 0), ("PreciousNormal", "Activity", 6, 3600, 2 * DAY),
    ("WorkShop", "Level", 7, 0, 0), ("DailyTruck", "Level", 8, 0, 0), ("Craft", "Level", 9, 0, 0),
    ("SeasonPass", "Activity", 10, 3600, 7 * DAY), ("PointsRewards", "Level", 11, 0, 0),
    ("Monster", "Activity", 12, 6 * 3600, 2 * DAY), ("MysticStore", "Level", 13, 0, 0),
    ("PreciousAdvance", "Activity", 14, 3600, 3 * DAY), ("Treasure", "Activity", 15, 6 * 3600, 3 * DAY),
    ("Booster", "Event", 1, 0, 0), ("SimpleExchange", "Event", 1, 0, 0),
]


def gen_features():
    rows = []
    for i, (kind, how, level, pause, last) in enumerate(sorted(FEATURES, key=lambda f: ACT[f[0]]), start=1):
        rows.append(stored("C_FuncDialog", {
            "id": i, "name": kind, "func_type": ACT[kind], "open_type": OPEN[how], "open_level": level,
            "open_day": 0, "start_time": pause, "last_time": last, "max_score": 0}))
    return rows


def gen_exchange(R):
    requests, rows = [], []
    # Simple exchange map: one node per ship level; node ids start at 101 (the map's cats sit by node
    # id - 100 and path pieces are drawn up to node 113).
    for i, lv in enumerate(K["exchange_map_ship_levels"], start=1):
        requests.append(stored("C_Request", {"id": i, "type": REQ["PlaneLevel"], "order_id": i, "param_id": lv,
                                             "icon": "Sprites/Map/node_%02d" % i, "name": "Lv.%d" % lv, "desc": ""}))
        pre = [R.coins_for(300 + 60 * i), R.rubies(5 + i // 3)]
        if i % 3 == 0:
            pre.append(R.get(301, 1 + i // 6))
        if i % 4 == 0:
            pre.append(R.get(11, 100 * i))
        rows.append(stored("C_Exchange", {"id": 100 + i, "activity_type": ACT["SimpleExchange"], "request": [i],
                                          "order_id": i, "pre_reward": pre, "mid_reward": [], "adv_reward": [],
                                          "score": lv, "score_type": SCORE["Default"], "desc": ""}))
    # Season pass tiers.
    for t in range(1, K["season_pass_tiers"] + 1):
        pre = [R.coins_for(120 + 20 * t)] if t % 2 else [R.get(11, 50 * t)]
        mid = [R.rubies(2 + t // 5)] if t % 3 else [R.get(301, 1)]
        adv = [R.get(101, 1)] if t % 5 else [R.get(20, 10 * t)]
        rows.append(stored("C_Exchange", {"id": 200 + t, "activity_type": ACT["SeasonPass"], "request": [],
                                          "order_id": t, "pre_reward": pre, "mid_reward": mid, "adv_reward": adv,
                                          "score": K["season_pass_score_first"] + K["season_pass_score_step"] * (t - 1),
                                          "score_type": SCORE["Default"], "desc": ""}))
    # Five-box milestone tracks.
    quest = [(20, R.coins_for(600)), (40, R.get(11, 200)), (60, R.rubies(5)), (80, R.get(101, 1)), (100, R.get(301, 2))]
    signin = [(2, R.get(11, 300)), (5, R.rubies(10)), (10, R.get(301, 3)), (20, R.get(101, 2)), (30, R.rubies(30))]
    mystic = [(50, R.get(10, 10)), (100, R.get(11, 500)), (150, R.rubies(10)), (200, R.get(301, 3)), (250, R.get(20, 50))]
    for base, act, score_type, track in ((300, "Quest", "Quest", quest), (400, "SignIn", "SignIn", signin),
                                         (500, "MysticStore", "MysticStore", mystic)):
        for o, (need, reward) in enumerate(track, start=1):
            rows.append(stored("C_Exchange", {"id": base + o, "activity_type": ACT[act], "request": [], "order_id": o,
                                              "pre_reward": [reward], "mid_reward": [], "adv_reward": [],
                                              "score": need, "score_type": SCORE[score_type], "desc": ""}))
    return requests, rows


def gen_quests():
    quests = [
        ("Merge ships {0} times", "MergeShip", "PlaneShop", 30, 15),
        ("Collect {0} fish", "CollectFish", "Default", 500, 15),
        ("Complete {0} customer orders", "CompleteOrders", "Consumer", 5, 15),
        ("Spin the lucky wheel {0} times", "PlayRoulette", "Roulette", 2, 10),
        ("Use the booster {0} times", "Booster", "Booster", 2, 15),
        ("Earn {0} coins", "CollectCoin", "Default", 100000, 15),
        ("Defeat the Giant Octopus {0} times", "KillOctopus", "Monster", 1, 20),
        ("Earn {0} rubies", "CollectRuby", "RubyShop", 10, 15),
    ]
    # The quest panel shows the translated name as it is, so the target is part of the text.
    return [stored("C_Quest", {"id": i, "name": key((n.replace(" {0} times", "") if target == 1 else n).format("{:,}".format(target))), "desc": "", "quest_type": QT[t], "target_dialog": ACT[d],
                               "open_level": 1, "icon": "Sprites/Icons/quest_%d" % i, "target": target,
                               "rewards": points, "param_key": 0, "param_value": 0})
            for i, (n, t, d, target, points) in enumerate(quests, start=1)]


def gen_signin(R):
    days = [[R.coins_for(600)], [R.get(11, 300)], [R.rubies(5)], [R.get(10, 10), R.coins_for(900)],
            [R.get(101, 1)], [R.get(301, 2)], [R.rubies(15), R.get(202, 3)]]
    return [stored("C_SignIn", {"id": d, "name": "Day %d" % d, "type": 1, "day": d, "rewards": rw})
            for d, rw in enumerate(days, start=1)]


def gen_treasure(R):
    names = ["Shell", "Pearl", "Coral", "Starfish", "Compass", "Spyglass", "Lantern", "Anchor", "Ship in a Bottle",
             "Bronze Key", "Silver Key", "Golden Key", "Crown"]
    items = [stored("C_Treasure_Item", {"id": i, "name": n, "level": i, "icon": "Sprites/Treasure/item_%02d" % i,
                                        "value": 100 * i + 50}) for i, n in enumerate(names, start=1)]
    chests = [
        (1, "Bronze", [R.coins_for(1800), R.get(11, 300)]),
        (2, "Silver", [R.rubies(20), R.get(301, 2), R.get(402, 10)]),
        (3, "Gold", [R.rubies(50), R.get(301, 5), R.get(20, 100)]),
    ]
    rows = [stored("C_Treasure_Chest", {"id": cid, "name": grade + " Chest", "desc": "", "type": CHEST[grade],
                                        "order_id": cid, "need_key": 9 + cid, "rewards": rw, "last_time": 0,
                                        "icon": "Sprites/Treasure/chest_%s" % grade.lower()})
            for cid, grade, rw in chests]
    return items, rows


def gen_precious(R):
    rows = []
    normal = [("FREE", "Precious", [R.coins_for(300)]), ("AD", "AD", [R.rubies(5)]), ("FREE", "Precious", [R.get(10, 5)]),
              ("AD", "AD", [R.get(301, 1)]), ("FREE", "Precious", [R.get(11, 300)]), ("AD", "AD", [R.get(101, 2)])]
    advance = [("FREE", "Precious", [R.coins_for(900)]), ("AD", "AD", [R.rubies(10)]),
               ("FREE", "Precious", [R.get(402, 10)]), ("AD", "AD", [R.get(301, 3)]),
               ("FREE", "Precious", [R.get(20, 30)]), ("AD", "AD", [R.rubies(25), R.get(205, 1)])]
    points = [(500, [R.coins_for(600)]), (800, [R.get(11, 400)]), (1200, [R.rubies(10)]), (1600, [R.get(301, 2)]),
              (2000, [R.get(101, 2)]), (2500, [R.get(20, 40)]), (3000, [R.rubies(20)]), (4000, [R.get(301, 5)])]
    pid = 1
    for act, chain in (("PreciousNormal", normal), ("PreciousAdvance", advance)):
        for o, (name, kind, rw) in enumerate(chain, start=1):
            rows.append(stored("C_Precious", {"id": pid, "activity_type": ACT[act], "order_id": o, "act_id": 0,
                                              "name": name, "type": PREC[kind], "score": 0, "rewards": rw}))
            pid += 1
    for o, (score, rw) in enumerate(points, start=1):
        rows.append(stored("C_Precious", {"id": pid, "activity_type": ACT["PointsRewards"], "order_id": o, "act_id": 0,
                                          "name": "FREE", "type": PREC["PointsRewards"], "score": score, "rewards": rw}))
        pid += 1
    return rows


def gen_rubyshop(R):
    return [
        stored("C_RubyShop", {"id": 1, "shop_id": "free_ruby", "type": RSHOP["FreeRuby"], "func_type": ACT["RubyShop"],
                              "order_id": 1, "rewards": [R.rubies(5)], "name": "Free Rubies", "desc": ""}),
        stored("C_RubyShop", {"id": 2, "shop_id": "free_coin", "type": RSHOP["FreeGold"], "func_type": ACT["RubyShop"],
                              "order_id": 2, "rewards": [R.coins_for(600)], "name": "Free Coins", "desc": ""}),
    ]


def gen_monster(R):
    return [stored("C_Monster", {"id": 1, "name": "Giant Octopus", "desc": "", "type": 1, "default_value": 100,
                                 "param": 0, "delay": 0, "drop_goods": [11, 12, 13],
                                 "rewards": [R.coins_for(3600), R.rubies(30), R.get(20, 100), R.get(301, 3)],
                                 "icon": "Sprites/Monster/octopus"})]


def gen_mystic():
    offers = [
        # name, goods, count, unit, currency, price, rate, score
        ("Cannonballs", 10, 5, 0, "AD", 0, 100, 10), ("Fish Cans", 11, 300, 0, "AD", 0, 100, 10),
        ("Spools", 12, 10, 0, "AD", 0, 80, 10),
        ("Booster", 101, 2, 0, "Ruby", 10, 100, 25), ("Rare Gift Box", 301, 2, 0, "Ruby", 15, 80, 30),
        ("Squid Bait", 203, 3, 0, "Ruby", 12, 80, 25), ("Fish Cans", 11, 1.5, 1, "Ruby", 8, 60, 20),
        ("Golden Lure", 204, 2, 0, "OctopusCoin", 60, 80, 40), ("Mythic Lure", 205, 1, 0, "OctopusCoin", 90, 50, 50),
        ("Octopus Arms", 402, 15, 0, "OctopusCoin", 40, 100, 30), ("Hooks", 500, 20, 0, "OctopusCoin", 30, 100, 25),
        ("Rare Gift Box", 301, 5, 0, "OctopusCoin", 120, 60, 50),
    ]
    return [stored("C_MysticStore", {"id": i, "name": n, "goods": g, "count": float(c), "count_unit": u,
                                     "currency": MCUR[cur], "price": float(p), "rate": r, "score": s, "value": ""})
            for i, (n, g, c, u, cur, p, r, s) in enumerate(offers, start=1)]


# ================================================================ TalkGameData

CHARACTERS = [(1, "Captain Mira"), (2, "Old Finn"), (3, "Cook Rosa"), (4, "Professor Gill"), (5, "Pip"), (6, "White Cat")]

TALKS = [
    # group, character, repeat, bubble, lines (text, rewards)
    ("Group2", 2, 0, "Normal", [("The tide brings new faces to the harbour every day.", "-1")]),
    ("OctopusInit", 2, 0, "Normal", [("That's the Giant Octopus! It guards a chest of treasure.", "-1"),
                                     ("Fire cannonballs at it until it gives up its loot.", "-1")]),
    ("MysticStoreInit", 4, 0, "Normal", [("Welcome to the Mystic Store. The stock changes every day.", "-1"),
                                         ("Octopus Coins buy the rarest goods here.", "-1")]),
    ("ConsumerClose", 3, -1, "Normal", [("Customers will come once the harbour is bigger. Keep fishing!", "-1")]),
    ("ConsumerOpen", 3, 0, "Normal", [("Customers are here! They pay coins for the fish in your depot.", "-1"),
                                      ("Tap a customer when you have every fish they want.", "CUSTOMER")]),
    ("DeliveryTruckInit", 2, 0, "Normal", [("Load the truck with fish and it will sell them in town.", "-1"),
                                           ("It comes back after eight hours with your coins.", "-1")]),
    ("WorkShopInit", 4, 0, "Normal", [("In the workshop you can make bait from spools, hooks and octopus arms.", "-1"),
                                      ("Better bait means a bigger catch every round.", "BAIT")]),
    ("SimpleExchange", 5, 0, "Normal", [("A treasure map! Each island opens when you own a bigger ship.", "-1")]),
    ("WhiteCatFishing", 6, -1, "Normal", [("Meow! The white cat caught some fish for you.", "FISHING")]),
    ("WhiteCatIdle", 6, -1, "Normal", [("The white cat is napping. Come back later.", "-1")]),
    ("ShowOctopus", 2, 0, "Normal", [("Something big is moving under the water...", "-1"),
                                     ("The Giant Octopus has arrived! Tap it at the first fishing spot.", "CANNON")]),
    ("GuideBuy", 1, 0, "Guide", [("Welcome, Captain! This harbour is yours now.", "-1"),
                                 ("Tap the buy button to get a new boat.", "-1")]),
    ("GuideMerge", 1, 0, "Guide", [("Drag a boat onto another of the same level to merge them.", "-1")]),
    ("GuideRunned", 1, 0, "Guide", [("Drag your boat to the sea to go fishing.", "-1")]),
    ("GuideReturned", 1, 0, "Guide", [("Drop a boat on its own berth to call it back.", "-1")]),
    ("GuideDown", 1, 0, "Guide", [("Well done! Swipe over the catch to collect it.", "-1"),
                                  ("Here is a gift to start your fishing business.", "TUTORIAL")]),
]


def gen_talks(R):
    chars = [stored("C_Character", {"id": cid, "name": n, "desc": "", "icon": "Sprites/Characters/character_%d" % cid})
             for cid, n in CHARACTERS]
    reward_texts = {
        "CUSTOMER": "%d" % R.get(11, 200),
        "BAIT": "%d, %d" % (R.get(201, 3), R.get(12, 5)),
        "FISHING": "%d" % R.get(1, 30, "FishingTime", 0, "Fishing time"),
        "CANNON": "%d" % R.get(10, 10),
        "TUTORIAL": "%d, %d, %d" % (R.coins_for(300, 2000), R.rubies(10), R.get(300, 2)),
    }
    groups, lines = [], []
    for gi, (group, char, repeat, bubble, texts) in enumerate(TALKS, start=1):
        t = TALK[group]
        groups.append(stored("C_TalkGroup", {"id": gi, "type": t, "character": char, "repeat": repeat,
                                             "bubble_type": BUBBLE[bubble]}))
        # Tutorial lines are numbered 10101.. by tutorial step; the closing talk's last line, 10502,
        # carries the tutorial reward that a skip also grants.
        base = 10000 + (t - 11) * 100 if t >= 12 else 20000 + t * 100
        prev = 0
        for n, (text, rewards) in enumerate(texts, start=1):
            lid = base + n
            lines.append(stored("C_Talk", {"id": lid, "type": t, "order": n, "pre_id": prev, "content": key(text),
                                           "rewards": reward_texts.get(rewards, rewards), "event_name": "",
                                           "param": ""}))
            prev = lid
    lines.sort(key=lambda r: r["_Id"])
    assert any(r["_Id"] == 10502 and r["_Rewards"] != "-1" for r in lines)
    return chars, groups, lines


# ================================================================ pacing model

def pacing_model():
    """What the game pays a player of each level beside the catch, measured in the catch's own coins.

    The catch pays coins for only a share of its drops (the rest is fish for the depot); on top of it
    come the starting wallet, each level's coin gift, and from the common box's first level one
    free ship of the common box's levels every box interval, whose opening brings experience. The columns
    show how far each of these outweighs the catch: a coin gift worth hours of catch, or boxes that
    fill a level's experience in minutes, run the economy away from the ship prices."""
    lines = ["level  ship  exp need   box exp/min  level by boxes  catch coins/s  gift = catch for  "
             "berth = catch for  buy = catch for  wallet after gift (coin-buy prices)  8-h offline (coin-buy prices)"]
    wallet = K["start_coins"] + K["tutorial_coins"]
    box_every = K["common_box_seconds"]
    for row in gen_players():
        P = row["_Level"]
        U = SHIP_AT[P]
        coins_per_s = K["catch_coin_share"] * income(U, P)
        gift = K["coin_gift_seconds"] * income(U, P)
        box_ship = gold_buy_lv(U)
        box_exp = (60.0 / box_every) * K["box_open_exp_per_ship_level"] * box_ship if P >= K["common_box_from_level"] else 0
        need = row["_Exp"]
        by_boxes = need / box_exp if box_exp else float("inf")
        berth = row["_Park_need_price"]
        price = ship_price(gold_buy_lv(U))
        after = (wallet + gift) / price if P == 1 else gift / price
        offline = 8 * 3600 * offline_income(U, P) / price
        lines.append("%5d  %4d  %-9s  %-11s  %-14s  %-13s  %-16s  %-17s  %-15s  %-36s  %.1f" % (
            P, U, big(need), big(box_exp), ("%.1f min" % by_boxes) if box_exp else "-", big(coins_per_s),
            "%.1f min" % (gift / coins_per_s / 60), "%.1f min" % (berth / coins_per_s / 60),
            "%.1f min" % (price / coins_per_s / 60),
            "%.1f%s" % (after, " (with the starting coins)" if P == 1 else ""), offline))
    return lines


# ================================================================ output

def table_text(table):
    return json.dumps(table, indent=1, ensure_ascii=False) + "\n"


def key_list_text():
    lines = ["# Texts of the configuration tables that players read (localisation keys), written by tablegen.py."]
    return "\n".join(lines + TEXT_KEYS) + "\n"


def emit(files, check):
    """Writes the files, or (check) compares them with the committed ones and names each that differs."""
    stale = []
    if not check:
        os.makedirs(OUT, exist_ok=True)
    for path, text in files:
        rel = os.path.relpath(path, ROOT)
        if check:
            try:
                with open(path, encoding="utf-8") as f:
                    same = f.read() == text
            except FileNotFoundError:
                same = False
            if not same:
                stale.append(rel)
            continue
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        print("wrote", rel)
    if check:
        for rel in stale:
            print("differs from what the generator makes: " + rel)
        if stale:
            print("run python3 tools/tablegen/tablegen.py and commit its output")
            return 1
        print("tables up to date (%d files)" % len(files))
    return 0


def main():
    players = gen_players()
    ships, plane_levels = gen_ships()
    tech_info, tech_levels = gen_tech()
    fish, fish_levels = gen_fish()
    consumers, consumer_levels = gen_consumers()
    cfg = {"mVersion": 1, "_C_PlayerItems": players, "_C_PlaneItems": ships, "_C_PlaneLevelItems": plane_levels,
           "_C_Tech_InfoItems": tech_info, "_C_TechLevelItems": tech_levels, "_C_FishItems": fish,
           "_C_Fish_LevelItems": fish_levels, "_C_ConsumerItems": consumers, "_C_Consumer_LevelItems": consumer_levels,
           "_C_CurrencyItems": gen_currencies(), "_C_AchievementItems": gen_achievements()}

    R = Rewards()
    goods = gen_goods()
    sources, crafts = gen_crafts(R)
    requests, exchange = gen_exchange(R)
    signin = gen_signin(R)
    t_items, t_chests = gen_treasure(R)
    precious = gen_precious(R)
    rubyshop = gen_rubyshop(R)
    monster = gen_monster(R)
    chars, groups, lines = gen_talks(R)
    exchange.sort(key=lambda r: r["_Id"])
    crafts.sort(key=lambda r: r["_Id"])
    game = {"mVersion": 1, "_C_GoodsItems": goods, "_C_Fish_BaitItems": gen_baits(), "_C_DropItems": gen_drops(),
            "_C_RewardsItems": R.rows, "_C_SourceItems": sources, "_C_CraftItems": crafts,
            "_C_RouletteItems": gen_roulette(), "_C_FuncDialogItems": gen_features(), "_C_ExchangeItems": exchange,
            "_C_RequestItems": requests, "_C_QuestItems": gen_quests(), "_C_SignInItems": signin,
            "_C_Treasure_ChestItems": t_chests, "_C_Treasure_ItemItems": t_items, "_C_PreciousItems": precious,
            "_C_RubyShopItems": rubyshop, "_C_MonsterItems": monster, "_C_MysticStoreItems": gen_mystic()}
    talk = {"mVersion": 1, "_C_CharacterItems": chars, "_C_TalkGroupItems": groups, "_C_TalkItems": lines}

    check = "--check" in sys.argv
    files = [(os.path.join(OUT, "CfgGameData.json"), table_text(cfg)),
             (os.path.join(OUT, "GameData.json"), table_text(game)),
             (os.path.join(OUT, "TalkGameData.json"), table_text(talk)),
             (os.path.join(HERE, "text_keys.txt"), key_list_text())]
    if "--report" in sys.argv:
        for U in range(1, SHIPS):
            P = level_at_ship(U)
            g = gold_buy_lv(U)
            n = 2 ** (U - g)
            cost = ship_price(g) * sum(price_gold_add(g) ** i for i in range(n))
            print("ship %2d  level %2d  buy %2d x%-3d  cost %-10s income %-10s/s  %6.0f s" %
                  (U, P, g, n, big(cost), big(income(U, P)), cost / income(U, P)))
        print("")
        for line in pacing_model():
            print(line)
    status = emit(files, check)
    if check:
        return status

    return 0


if __name__ == "__main__":
    sys.exit(main())
