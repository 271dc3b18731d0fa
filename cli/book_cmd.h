#pragma once
// tervalo book create BOOKNAME PGNFILE MAXPLY [MINPLAY [WINLOSE%]] [--mode 1|2|3] [--width N]
//   builds a book from a game collection (the make-book dialog's values as options);
// tervalo book probe [--book FILE] [FEN]
//   names the book file it reads (FILE, or the one the engine finds: working folder, installed
//   data folder, program folder) and lists the book moves of a position (the initial one
//   without a FEN) with their played values, flags and sort values.

int run_book(int argc, char** argv);
