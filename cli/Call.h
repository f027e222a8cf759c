// `exchange call`: the library's public operations driven by lines of text, one
// operation per line, from a table with one entry per operation.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/JwwGaibu.h"

namespace jww {

namespace cli {

enum class ArgKind { Integer, Real, Boolean, String };

struct ArgValue {
  ArgKind kind;
  Integer i = 0;
  Double d = 0;
  Boolean b = false;
  string s;
};

struct Operation {
  std::string_view name;
  std::vector<ArgKind> kinds;
  // Carries the operation out; false when its result says that it failed.
  bool (*invoke)(TJGdata& g, const std::vector<ArgValue>& args);
};

// Every operation `call` knows, in the order of the library's declarations; an
// overloaded name (S_Attr) has one entry per form.
const std::vector<Operation>& Operations();

// "S_Line x1:real y1:real ..." style descriptions for the help text.
std::string DescribeOperation(const Operation& op);

// Carries out the operation lines of `in` on g; "dump" lines print the state to
// `out`. An operation that fails, and a file written in the code page that lost
// characters, are told on `err` with the script line, and the script goes on.
// Returns 0; 1 when an operation failed; 2 at the first line that cannot be
// carried out (unknown operation, wrong arguments), with its message on `err`.
int RunOperations(TJGdata& g, std::istream& in, std::ostream& out, std::ostream& err);

int CallMain(const std::vector<std::string>& args);

}  // namespace cli

}  // namespace jww
