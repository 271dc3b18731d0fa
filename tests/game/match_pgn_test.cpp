/*
 * Checks that a match game written by match_game_text loads back through the game-file reader with
 * its tags, every move and its result. game_of builds each game by running its moves through a
 * MatchReferee from a FEN. Each text is loaded into the fixture's record, and the result and
 * termination reason are checked in the text and the tags.
 */
#include "game/match/match_pgn.h"

#include <gtest/gtest.h>

#include <string>

#include "game/pgn_file.h"
#include "game_fixture.h"

namespace {

using MatchPgnTest = GameTest;

MatchGameRecord game_of(const char* fen, std::initializer_list<const char*> moves) {
  MatchGameRecord game;
  game.event = "Test match";
  game.date = "2026.12.15";
  game.round = 7;
  game.red = "Tervalo";
  game.black = "Other";
  parse_fen(fen, &game.start);
  MatchReferee referee(0);
  std::string reason;
  referee.Start(game.start, &reason);
  // Each move's verdict overwrites the last, so the game keeps the verdict after the final move.
  for (const char* text : moves) game.verdict = referee.Play(referee.LegalMove(text));
  game.moves = referee.Moves();
  return game;
}

TEST_F(MatchPgnTest, GamesReadBackWithTheirTagsAndMoves) {
  struct Case {
    const char* fen;
    std::initializer_list<const char*> moves;
  };
  const Case cases[] = {
      {"4k4/1R7/R8/9/9/9/9/9/9/3K5 w", {"a7a9"}},
      {START_FEN, {"h2e2", "h9g7", "h0g2", "i9h9", "i0h0"}},
      {"4k4/4P4/9/9/9/9/9/9/9/3K5 b", {"e9e8"}},
  };
  for (const Case& c : cases) {
    MatchGameRecord game = game_of(c.fen, c.moves);
    // The opening line ends with no result. It is given a move-limit draw at five plies so that
    // there is a Result and a Termination to check.
    if (game.verdict.result == MatchResult::NONE) {
      game.verdict = {MatchResult::DRAW, Ending::MOVE_LIMIT};
      game.verdict.plies = 5;
    }
    const std::string text = match_game_text(game, Wording::ENGLISH);
    const std::string reason = verdict_text(game.verdict, Wording::ENGLISH);
    const LoadResult loaded = LoadGameText(record, text);
    ASSERT_TRUE(loaded.loaded) << loaded.error << "\n" << text;
    EXPECT_EQ(loaded.stop, LoadStop::NONE) << text;
    EXPECT_EQ(loaded.moves_read, static_cast<int>(c.moves.size())) << text;
    std::map<std::string, std::string> tags;
    for (const GameFileTag& tag : loaded.tags) tags[tag.name] = tag.value;
    EXPECT_EQ(tags["Event"], "Test match");
    EXPECT_EQ(tags["Round"], "7");
    EXPECT_EQ(tags["Red"], "Tervalo");
    EXPECT_EQ(tags["Result"], result_text(game.verdict.result));
    EXPECT_EQ(tags["Termination"], reason);
    // The verdict's text also stands as a comment just before the result at the end of the moves.
    EXPECT_NE(text.find("{" + reason + "} " + result_text(game.verdict.result)), std::string::npos);
  }
}

TEST_F(MatchPgnTest, WhatAnEngineWroteCannotBreakTheFile) {
  // An engine named with quotes and braces plays a "move" that would close the comment.
  MatchGameRecord game = game_of(START_FEN, {"h2e2"});
  // The quote in the name comes back as a space, so the loaded Black tag reads "Evil  }". The
  // brace in the move text must not end the comment early, so exactly one move is read in both
  // wordings.
  game.black = "Evil\" }";
  game.verdict = {MatchResult::RED_WINS, Ending::ILLEGAL_MOVE};
  game.verdict.engine = game.black;
  game.verdict.move = "a0}a5";
  for (const Wording wording : {Wording::ENGLISH, Wording::CHINESE}) {
    const std::string text = match_game_text(game, wording);
    const LoadResult loaded = LoadGameText(record, text);
    ASSERT_TRUE(loaded.loaded) << text;
    EXPECT_EQ(loaded.stop, LoadStop::NONE) << text;
    EXPECT_EQ(loaded.moves_read, 1) << text;
    std::map<std::string, std::string> tags;
    for (const GameFileTag& tag : loaded.tags) tags[tag.name] = tag.value;
    EXPECT_EQ(tags["Result"], "1-0") << text;
    EXPECT_EQ(tags["Black"], "Evil  }") << text;
  }
}

}  // namespace
