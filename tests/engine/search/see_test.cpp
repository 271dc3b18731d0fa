// Static exchange evaluation on hand-made exchanges, Xiangqi geometry included.
#include "engine/search/see.h"

#include "search_fixture.h"

namespace {

struct ExchangeCase {
  const char* name;
  const char* fen;
  const char* capture;  // ICCS, by the side to move
  int expected;
};

const ExchangeCase exchange_cases[] = {
    {"rook takes an undefended pawn", "5k3/9/9/9/9/4p4/9/9/4R4/3K5 w", "e1e4", 40},
    {"rook takes a pawn defended by a pawn", "5k3/9/9/9/9/3pp4/9/9/4R4/3K5 w", "e1e4", 40 - 1000},
    {"cannon recaptures over a screen", "4ck3/9/4b4/4n4/9/9/9/4R4/9/3K5 w", "e2e6", 400 - 1000},
    // The rook was the screen of the cannon behind it: once it has left, the cannon no longer
    // fires (a fault here makes it -200).
    {"cannon loses its screen", "5k3/4c4/4b4/9/4n4/9/9/4R4/9/3KC4 w", "e2e5", -600},
    // Behind the rook an advisor and a cannon: the rook's departure leaves the advisor as the
    // cannon's one screen, and the cannon joins the exchange.
    {"cannon gains a screen", "5k3/4c4/4b4/9/4n4/9/9/4R4/4A4/3KC4 w", "e2e5", -200},
    {"rooks in a row", "5k3/4r4/9/9/4n4/9/9/9/4R4/3KR4 w", "e1e5", 400},
    {"king takes into an attack", "5k3/9/9/9/9/9/9/9/r3r4/4K4 w", "e0e1", SEE_KING_INTO_ATTACK},
    {"king takes a free piece", "5k3/9/9/9/9/9/9/9/4n4/4K4 w", "e0e1", 400},
    {"elephant defends", "2b2k3/9/4n4/9/9/9/9/4R4/9/3K5 w", "e2e7", 400 - 1000},
    // Advisor takes, rook retakes, and the knight whose leg the advisor blocked takes the rook:
    // without the knight the exchange is worth 230.
    {"knight behind a departed advisor", "3r1k3/9/9/9/9/9/9/3n5/4AN3/4K4 w", "e1d2", 400},
};

void PrintTo(const ExchangeCase& c, std::ostream* out) {
  *out << c.name;
}

class ExchangeTest : public SearchTest, public ::testing::WithParamInterface<ExchangeCase> {};

TEST_P(ExchangeTest, GainOfTheCapture) {
  const ExchangeCase& c = GetParam();
  const int side = fresh(c.fen);
  const Move move = find_move(tree(), side, c.capture);
  ASSERT_NE(move, NO_MOVE) << c.capture;
  EXPECT_EQ(static_exchange(tree(), move_from(move), move_to(move), side), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ExchangeTest, ::testing::ValuesIn(exchange_cases),
                         [](const auto& test) {
                           std::string name = test.param.name;
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
