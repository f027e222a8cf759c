// TJGdata's public operations with their parameters' names, in the order of
// the library's declarations: the one list of them. `exchange call` offers
// every entry (the arguments' kinds from the member's own parameter types);
// the Python module binds the plain ones under these names and the rest its
// own way (file names as any os.PathLike, the re-emission with a transform,
// S_Attr's forms in the order its overloads are tried). The module, a client
// of the public library only, takes this header at build time as a copy among
// its generated ones.
//
//   PLAIN(name, (parameter, ...))        a member function
//   FORM(name, Form, (parameter, ...))   one form of an overloaded member, Form
//                                        its member-pointer type below
//   OWN(name)                            carried out by each binding its own way
#pragma once

#include <cstddef>
#include <string_view>

#include "exchange/JwwGaibu.h"

namespace jww::operations {

// The forms of S_Attr.
using AttrInt = void (TJGdata::*)(Integer);
using AttrBools = void (TJGdata::*)(Boolean, Boolean, Boolean, Boolean, Boolean);
using AttrInts = void (TJGdata::*)(Integer, Integer, Integer, Integer, Integer);

// How many names a parameter list "(a, b, c)" holds.
constexpr std::size_t NameCount(std::string_view list) {
  std::size_t names = 0;
  bool inName = false;
  for (char c : list) {
    const bool part = c != '(' && c != ')' && c != ',' && c != ' ';
    if (part && !inName) ++names;
    inName = part;
  }
  return names;
}

template <class R, class... A>
constexpr std::size_t Arity(R (TJGdata::*)(A...)) {
  return sizeof...(A);
}

}  // namespace jww::operations

// clang-format off
#define JWW_OPERATIONS(PLAIN, FORM, OWN) \
  OWN(OpenTempFile) \
  OWN(SaveTempFile) \
  PLAIN(S_Init, ()) \
  PLAIN(SendMem, (s)) \
  PLAIN(S_Comment, (s)) \
  PLAIN(S_Area, ()) \
  PLAIN(S_LGrp, (lgrp)) \
  PLAIN(S_Lay, (lay)) \
  PLAIN(S_Col, (col, mode)) \
  PLAIN(S_Ltp, (ltp, mode)) \
  PLAIN(S_Wid, (wid)) \
  PLAIN(S_Line, (x1, y1, x2, y2)) \
  PLAIN(StopJwwGaibu, ()) \
  PLAIN(S_Mjs, (mjs, mw, mh, md, col, mode)) \
  PLAIN(S_Mbs, (mbs)) \
  PLAIN(S_Font, (fnt)) \
  PLAIN(S_PCol, (col, mode)) \
  PLAIN(S_SCol, (col)) \
  PLAIN(S_SColRGB, (r, g, b)) \
  FORM(S_Attr, AttrInt, (att)) \
  FORM(S_Attr, AttrBools, (at1, at2, at3, at4, at5)) \
  FORM(S_Attr, AttrInts, (at1, at2, at3, at4, at5)) \
  PLAIN(S_PLineStart, ()) \
  PLAIN(S_PLineEnd, ()) \
  PLAIN(S_PLineReset, ()) \
  PLAIN(S_PLineSet, (px1, py1, px2, py2)) \
  PLAIN(S_PLine, ()) \
  PLAIN(S_Ten, (x, y)) \
  PLAIN(S_Mark, (x, y, bai, ang, cod)) \
  PLAIN(S_Circle, (x, y, r)) \
  PLAIN(S_Arc, (x, y, r, sa, ea, h, ka)) \
  PLAIN(S_Text, (no, x1, y1, x2, y2, m)) \
  PLAIN(S_Dim, (lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2, m)) \
  PLAIN(S_Solid2, (x1, y1, x2, y2)) \
  PLAIN(S_Solid3, (x1, y1, x2, y2, x3, y3)) \
  PLAIN(S_Solid4, (x1, y1, x2, y2, x3, y3, x4, y4)) \
  PLAIN(S_SolidC, (x, y, r, h, ka, sa, da, cod)) \
  PLAIN(S_SolidD, (x, y, r, h, ka, sa, da, cod)) \
  PLAIN(S_SolidO, (x, y, r, h, ka, sa, da, ri)) \
  PLAIN(S_SolidG, (x, y, r, h, ka, sa, da, ri)) \
  PLAIN(A_LGrp, (lgrp)) \
  PLAIN(A_Lay, (lay)) \
  PLAIN(A_Col, (col, mode)) \
  PLAIN(A_Ltp, (ltp, mode)) \
  PLAIN(A_Wid, (wid)) \
  PLAIN(A_Mjs, (mjs, mw, mh, md, col, mode)) \
  PLAIN(A_Mbs, (mbs)) \
  PLAIN(A_Font, (fnt)) \
  PLAIN(A_PCol, (col, mode)) \
  PLAIN(A_SCol, (col)) \
  PLAIN(A_SColRGB, (r, g, b)) \
  PLAIN(A_Attr, (att)) \
  PLAIN(A_Line, (ax1, ay1, ax2, ay2)) \
  PLAIN(A_Circle, (ax, ay, ar)) \
  PLAIN(A_Arc, (ax, ay, ar, asa, aea, ah, aka)) \
  PLAIN(A_Text, (ano, ax1, ay1, ax2, ay2, am)) \
  PLAIN(A_Ten, (ax, ay)) \
  PLAIN(A_Mark, (ax, ay, abai, aang, acod)) \
  PLAIN(A_Dim, (lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2, m)) \
  PLAIN(A_Solid2, (ax1, ay1, ax2, ay2)) \
  PLAIN(A_Solid3, (ax1, ay1, ax2, ay2, ax3, ay3)) \
  PLAIN(A_Solid4, (ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4)) \
  PLAIN(A_SolidC, (ax, ay, ar, ah, aka, asa, ada, acod)) \
  PLAIN(A_SolidD, (ax, ay, ar, ah, aka, asa, ada, acod)) \
  PLAIN(A_SolidO, (ax, ay, ar, ah, aka, asa, ada, ari)) \
  PLAIN(A_SolidG, (ax, ay, ar, ah, aka, asa, ada, ari)) \
  OWN(S_EntAll) \
  OWN(S_EntAllp)
// clang-format on

// Every entry names each of its parameters.
#define JWW_OPERATION_NAMES_CHECK(name, params)                                                \
  static_assert(jww::operations::NameCount(#params) == jww::operations::Arity(&TJGdata::name), \
                #name ": one name for each parameter");
#define JWW_OPERATION_FORM_NAMES_CHECK(name, form, params)                                      \
  static_assert(jww::operations::NameCount(#params) ==                                          \
                    jww::operations::Arity(static_cast<jww::operations::form>(&TJGdata::name)), \
                #name ": one name for each parameter");
#define JWW_OPERATION_OWN_CHECK(name)
JWW_OPERATIONS(JWW_OPERATION_NAMES_CHECK, JWW_OPERATION_FORM_NAMES_CHECK, JWW_OPERATION_OWN_CHECK)
#undef JWW_OPERATION_NAMES_CHECK
#undef JWW_OPERATION_FORM_NAMES_CHECK
#undef JWW_OPERATION_OWN_CHECK
