#include "Docs.h"

#include "python/Docstrings.h"

namespace jww {

namespace pyjww {

const char* Doc(std::string_view scope, std::string_view name, int overload) {
  for (const docs::Entry& e : docs::kEntries)
    if (e.overload == overload && name == e.name && scope == e.scope) return e.text;
  return "";
}

}  // namespace pyjww

}  // namespace jww
