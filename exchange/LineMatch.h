// Which row of the reader's matching order took a line, for the line audit of the
// exchange program. The reader fills a LineMatch only while one is installed, so
// ordinary reading pays one test per line.
#pragma once

#include <vector>

#include "exchange/JwwGaibu.h"

namespace jwwread {

struct LineMatch {
  Integer tokens = 0;  // the token count n of the line
  Integer row = 0;     // the row that took the line: 1 to 42, 0 when none did
  bool blank = true;   // an empty or all-blank line, never tried against the rows
  string token0;       // token 0 as the reader cut it, which the key tests look at

  // A row whose key held but whose token count did not, in the order tried.
  struct CountMiss {
    Integer row;
    bool exactly;  // the row needs exactly `count` tokens, else at least `count`
    Integer count;
  };
  std::vector<CountMiss> countMisses;
};

// The record the reader fills for the line it is reading (null: none).
LineMatch*& CurrentLineMatch();

// Reads one line into g exactly as OpenTempFile reads each line of a file, and
// says which row took it.
LineMatch ReadLineObserved(TJGdata& g, const string& line);

}  // namespace jwwread
