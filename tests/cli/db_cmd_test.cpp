/*
 * Tests the db command's import, find, explore and export subcommands against a library file in
 * the scratch folder that ScratchFolderTest provides, fed with GAMES. The first test follows one
 * library from import through queries to an export that imports again as duplicates only. The
 * second checks the exit codes and messages for a missing or non-library file and for bad queries,
 * and checks that failed commands leave a junk file's bytes unchanged.
 */
#include "cli/db_cmd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "command_run.h"
#include "engine/text/text_encoding.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

int run(std::vector<std::string> args, std::string* out, std::string* err) {
  args.insert(args.begin(), "db");
  return run_command(run_db, std::move(args), out, err);
}

class DbCommand : public ScratchFolderTest {
 protected:
  DbCommand() : ScratchFolderTest("tervalo-db-") {}
  // The default initializer runs after the base constructor has set folder.
  std::string library = (folder / "games.db").string();
};

// The player names appear in traditional (呂欽, 胡榮華) and simplified (吕钦) forms. The queries below
// expect a search for 吕钦 to match both forms. The fourth game stops at its second Red move, so it
// is skipped.
const char* const GAMES =
    "[Event \"甲级联赛\"]\n[Date \"2001.05.01\"]\n[Red \"呂欽\"]\n[Black \"胡榮華\"]\n"
    "[Result \"1-0\"]\n\n1. 炮二平五 马８进７\n2. 马二进三 车９平８\n1-0\n\n"
    "[Event \"甲级联赛\"]\n[Date \"2003.05.01\"]\n[Red \"许银川\"]\n[Black \"吕钦\"]\n"
    "[Result \"1/2-1/2\"]\n\n1. 炮二平五 炮８平５\n1/2-1/2\n\n"
    "[Event \"个人赛\"]\n[Date \"1999\"]\n[Red \"赵国荣\"]\n[Black \"吕钦\"]\n"
    "[Result \"0-1\"]\n\n1. 兵七进一 卒７进１\n0-1\n\n"
    "[Event \"坏棋谱\"]\n\n1. 炮二平五 马８进７\n2. 车一进三\n*\n";

TEST_F(DbCommand, ImportFindExploreAndExport) {
  std::string out, err;
  ASSERT_EQ(run({"import", library, write("games.pgn", GAMES)}, &out, &err), 0) << err;
  EXPECT_NE(out.find("skipped games.pgn game 4: 读入 2 步；在第 2 回合红方的“车一进三”处停止"),
            std::string::npos)
      << out;
  // Of the 4 games read, the first three are added and game 4 is skipped.
  EXPECT_NE(out.find("games read 4, added 3, duplicates 0, skipped 1\n"), std::string::npos) << out;

  ASSERT_EQ(run({"find", library, "--player", "吕钦", "--result", "0-1"}, &out, &err), 0) << err;
  // The fields are tab-separated: number, date, Red, Black, result, an empty field, event. Number
  // 3 is the third game added.
  EXPECT_EQ(out, "3\t1999\t赵国荣\t吕钦\t0-1\t\t个人赛\n");
  EXPECT_EQ(err, "1 games\n");
  ASSERT_EQ(run({"find", library, "--red", "吕钦", "--fen",
                 "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR b"},
                &out, &err),
            0)
      << err;
  // Game 2 also opens with 炮二平五, but its Red is 许银川, so --red leaves only game 1, which reaches
  // the position at ply 1.
  EXPECT_EQ(out, "1\t2001.05.01\t呂欽\t胡榮華\t1-0\t\t甲级联赛\tply 1\n");

  ASSERT_EQ(run({"explore", library}, &out, &err), 0) << err;
  // Two of the games open with 炮二平五, one won by Red and one drawn, which gives 50/50/0; year 2002
  // is the mean of 2001 and 2003.
  EXPECT_EQ(out,
            "games 3\n"
            "炮二平五 h2e2  games 2  red 50.0%  draw 50.0%  black 0.0%  year 2002\n"
            "兵七进一 c3c4  games 1  red 0.0%  draw 0.0%  black 100.0%  year 1999\n");

  // Games 3 and 1 are exported in the order they are given, which the check on their Red tags
  // confirms.
  ASSERT_EQ(run({"export", library, "3", "1"}, &out, &err), 0) << err;
  const std::string text = decode_text(out, TextEncoding::GBK);
  EXPECT_LT(text.find("[Red \"赵国荣\"]"), text.find("[Red \"呂欽\"]"));
  EXPECT_NE(text.find("1.  炮二平五    马８进７ \n2.  马二进三    车９平８ \n1-0\n"),
            std::string::npos)
      << text;

  // The exported file imports as the same games: nothing new.
  ASSERT_EQ(run({"import", library, write("exported.pgn", out)}, &out, &err), 0) << err;
  // Both exported games are found again, so none is added.
  EXPECT_NE(out.find("added 0, duplicates 2, skipped 0"), std::string::npos) << out;
}

TEST_F(DbCommand, MissingOrDamagedLibraryOrBadArgumentsFail) {
  std::string out, err;
  EXPECT_EQ(run({"find", library}, &out, &err), 1);
  EXPECT_NE(err.find("棋库文件不存在"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(library));  // only import makes a library

  // 8192 bytes of 'x' make a file that is not a library.
  const std::string junk = write("junk.db", std::string(8192, 'x'));
  for (const char* command : {"find", "explore"}) {
    EXPECT_EQ(run({command, junk}, &out, &err), 1);
    EXPECT_NE(err.find("不是 Hanborel 棋库文件"), std::string::npos) << err;
  }
  EXPECT_EQ(run({"import", junk, write("games.pgn", GAMES)}, &out, &err), 1);
  EXPECT_EQ(run({"export", junk, "1"}, &out, &err), 1);
  // The refused import and export must have left the junk file untouched.
  EXPECT_EQ(std::string(8192, 'x'), [&] {
    std::ifstream file(junk, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
  }());

  ASSERT_EQ(run({"import", library, write("games.pgn", GAMES)}, &out, &err), 0) << err;
  EXPECT_EQ(run({"export", library, "99"}, &out, &err), 1);
  EXPECT_NE(err.find("没有第 99 局"), std::string::npos) << err;
  EXPECT_EQ(run({"explore", library, "not a fen"}, &out, &err), 1);
  // A bad value for a known option exits with 1; an unknown option, as in the next line, exits
  // with 2.
  EXPECT_EQ(run({"find", library, "--result", "maybe"}, &out, &err), 1);
  EXPECT_EQ(run({"find", library, "--colour", "red"}, &out, &err), 2);
}

}  // namespace
