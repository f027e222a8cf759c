// The contract comments of the public headers, made into docstrings at build
// time (python/docstrings.py), so that help() in Python says what the C++
// contracts say.
#pragma once

#include <string_view>

namespace jww {

namespace pyjww {

// The contract of a member of scope (a class or struct; empty for a free
// function or a type), the overload-th declaration of that name; empty when the
// header gives none.
const char* Doc(std::string_view scope, std::string_view name, int overload = 0);

}  // namespace pyjww

}  // namespace jww
