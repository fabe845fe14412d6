#!/usr/bin/env python3
"""Places the activities' openers (and the outdoor scene's fishing spots, laundry owner, gift-pack
character and money tree), the table games' openers (and their tables in the first room), and
finger guessing's and the games ranking's openers (and the ranking's character outdoors) in the
packaged room scenes. Re-runnable: it replaces the objects it placed before. Run from the
checkout's root."""
from scene_objects import place

OPENERS = {"name": "ActivityOpeners", "components": [{"type": t} for t in [
    "ChestBoxValidOpener", "FishGameBeginOpener", "FishGameChoseOpener", "FishGameBuyOpener", "FishStatuOpener",
    "FishTipOpener", "FishGetTipOpener", "FishGameManagerOpener", "FishGameExploreOpener",
    "TreasureNpcOpener", "TreasureBoxOpener", "GridMiningTipOpener", "GridMiningWorkingOpener",
    "WashNPCGridOpener", "WashListGridOpener", "WashMyOrderGridOpener", "WashWorkGridOpener"]]
    # The turntable's editor (from the bag) and its spin (offered to another player).
    + [{"type": t} for t in ["TurnTableSettingOperner", "TurnTableOperner"]]
    # The gift-pack character's and the money tree's popups.
    + [{"type": t} for t in ["LBNpcPanelOpener", "MoneyTreePanelOpener"]]
    # The prize wheel's entry on the bottom bar, between "编舞" and "家族".
    + [{"type": "FortunateOpener", "button": {"name": "BtnFortunate", "label": "抽奖", "position": [120, 80]}}]}


def spot(name, position, backup_fma_id, item_id):
    """A fishing spot on the shore: tapped, walked to, its looks follow the fisher's state."""
    return {"name": name, "tag": "FishGame", "position": position, "rotation": [0, 0, 0],
            "model": "Models/outScene/fishing_spot",
            "components": [
                {"type": "BoxCollider", "size": [1.6, 0.6, 1.4], "center": [0, 0.3, 0]},
                {"type": "ObjProperty", "fma_id": 5101, "fm_id": 3, "item_id": item_id,
                 "backup_fma_id": backup_fma_id, "sp_id": "fish_spot"},
                {"type": "Animation", "clip": "idle", "playAutomatically": True,
                 "clips": [{"name": "idle", "length": 2, "wrapMode": "Loop"},
                           {"name": "waiting", "length": 2, "wrapMode": "Loop"},
                           {"name": "fishing", "length": 1, "wrapMode": "Loop"}]}]}


def game_table(name, tag, position, fma_id, backup_fma_id, item_id, sp_id):
    """A game table placed in a room: its desk id is backup_fma_id-item_id, and the status plate over
    it tells the room whether players get ready there or a game runs."""
    return {"name": name, "tag": tag, "position": position, "rotation": [0, 0, 0],
            "model": "Models/shinei/dice_table",
            "components": [{"type": "BoxCollider", "size": [1.2, 0.8, 1.2], "center": [0, 0.4, 0]},
                           {"type": "ObjProperty", "fma_id": fma_id, "fm_id": 3, "item_id": item_id,
                            "backup_fma_id": backup_fma_id, "sp_id": sp_id},
                           {"type": "GameTableStatus"}]}


# The Dou Di Zhu table's openers in every room, and its table (desk id 3005-45) in "shinei".
DDZ_OPENERS = {"name": "DDZOpeners", "components": [{"type": "DDZGameOpener"}, {"type": "DDZSelectBaseOpener"}]}
DDZ_TABLE = game_table("DDZGameTable", "DDZGameTable", [-2, 0, 4], 5002, 3005, 45, "ddz_table")
# The dice table (desk id 3001-41) and the quiz table (desk id 3008-48) in "shinei", and their
# openers in every room.
DICE_TABLE = game_table("DiceTable", "DiceGameTable", [1.9, 0, 2.2], 5001, 3001, 41, "dice_table")
QUIZ_TABLE = game_table("AnswerGameTable", "AnswerGameTable", [-1.9, 0, 1.8], 5008, 3008, 48, "answer_table")
# The tug-of-war tables in "shinei": the one users join (desk id 3009-49) and the one the sandbox's
# simulated players play at, for watching (3009-50); the tug of war's openers in every room.
TUG_TABLE = dict(game_table("BHGame", "BHGame", [2.2, 0, 5.6], 5009, 3009, 49, "tug_table"), model="Models/shinei/tug_rope")
TUG_WATCHED = dict(game_table("BHGameWatched", "BHGame", [-1.3, 0, 7.2], 5009, 3009, 50, "tug_table"), model="Models/shinei/tug_rope")
for table in (TUG_TABLE, TUG_WATCHED):
    table["components"][0] = {"type": "BoxCollider", "size": [2.6, 1.0, 0.8], "center": [0, 0.5, 0]}
TUG_OPENERS = {"name": "TugOfWarOpeners", "components": [{"type": t} for t in [
    "TugOfWarGameOpener", "TugOfWarSelectBaseOpener", "TugOfWarTipsOpener"]]}
DICE_OPENERS = {"name": "DiceOpeners", "components": [{"type": "DiceGameOpener"}]}
QUIZ_OPENERS = {"name": "AnswerOpeners", "components": [{"type": t} for t in [
    "AnswerGameOpener", "AnswerPanelOpener", "AnswerScoreOpener"]]}
# The mahjong table's openers in every room, and its table (desk id 3006-46) in "shinei", straight
# ahead of where the user enters.
MJ_OPENERS = {"name": "MJOpeners", "components": [{"type": "MaJiangGameOpener"}, {"type": "MaJiangBaseOpener"}]}
MJ_TABLE = game_table("MJGameTable", "MJGameTable", [0, 0, 4.5], 5003, 3006, 46, "mj_table")
# The draw-and-guess table (desk id 3007-47) in "shinei", and its openers (the table and the result
# popup; the canvas is made when a game starts) in every room.
DRAW_TABLE = game_table("GameTable", "GameTable", [1.2, 0, 7.6], 5007, 3007, 47, "draw_table")
DRAW_OPENERS = {"name": "DrawOpeners", "components": [{"type": "DrawGuessOpener"}]}
DRAW_SCORE_OPENER = {"name": "DrawScoreOpener", "components": [{"type": "DrawScoreOpener"}]}
# The laundry's owner, who hands out the washing jobs.
WASH_NPC = {"name": "WashNPC", "tag": "WashNPC", "position": [-6, 0, -2], "rotation": [0, 120, 0],
            "model": "Models/outScene/wash_npc",
            "components": [{"type": "BoxCollider", "size": [1.6, 2.0, 1.0], "center": [0.2, 1.0, 0]}]}


# Finger guessing and the games ranking in every room; the ranking's character outdoors.
GAME_OPENERS = {"name": "GameCommonOpeners", "components": [{"type": "FingerOpener"}, {"type": "GameRankingOpener"}]}


def tapped(name, tag, position, model, size):
    """A character or object that opens its popup when tapped (the avatar walks up to it)."""
    return {"name": name, "tag": tag, "position": position, "rotation": [0, 180, 0], "model": model,
            "components": [{"type": "BoxCollider", "size": size, "center": [0, size[1] / 2, 0]}]}


SPOTS = {"outScene": [spot("FishSpot_1", [-2, 0, 4], 3010, 50), spot("FishSpot_2", [2, 0, 4], 3011, 51), WASH_NPC,
                      tapped("LBNPC", "LBNPC", [-3, 0, 7], "Models/outScene/gift_npc", [0.9, 1.9, 0.9]),
                      tapped("MoneyTree", "MoneyTree", [3, 0, 7], "Models/outScene/money_tree", [1.8, 3.6, 1.8]),
                      tapped("JBNPC", "JBNPC", [4.5, 0, 3.5], "Models/outScene/ranking_npc", [2.6, 2.0, 0.8])],
         # The maze level's objects are placed under its root, one a frame, from the level's layout.
         "7000000": [{"name": "MazeRoot", "components": [{"type": "createxunbaoobj"}]}],
         "shinei": [DDZ_TABLE, DICE_TABLE, QUIZ_TABLE, MJ_TABLE, TUG_TABLE, TUG_WATCHED, DRAW_TABLE]}
OWN = {"ActivityOpeners", "FishSpot_1", "FishSpot_2", "MazeRoot", "DDZOpeners", "DDZGameTable", "WashNPC",
       "LBNPC", "MoneyTree", "DiceTable", "AnswerGameTable", "DiceOpeners", "AnswerOpeners", "GameCommonOpeners", "JBNPC",
       "MJOpeners", "MJGameTable", "BHGame", "BHGameWatched", "TugOfWarOpeners", "GameTable", "DrawOpeners",
       "DrawScoreOpener"}

place(OWN, SPOTS, [OPENERS, DDZ_OPENERS, DICE_OPENERS, QUIZ_OPENERS, GAME_OPENERS, MJ_OPENERS, TUG_OPENERS,
                   DRAW_OPENERS, DRAW_SCORE_OPENER])
