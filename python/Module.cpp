// The module jwwgaibu._jwwgaibu: TJGdata with every public field and operation
// under its own name and argument names, the records, the arrays as sequences,
// and the drawing order as (kind, record) pairs. The package jwwgaibu adds the
// Python habits around it (exchange(), program_dir()).
#include <pybind11/pybind11.h>

#include "exchange/JwwGaibu.h"
#include "python/Records.h"
#include "python/Sequences.h"
#include "python/Text.h"
#include "python/Values.h"

namespace py = pybind11;
using namespace py::literals;

namespace pyjww {

namespace {

// TJGdata as Python holds it: DataFree releases the arrays, and every later use
// of the object before DataInit would reach past them, so it is refused here.
struct PyJGdata : TJGdata {
  bool released = false;
};

void CheckLive(const PyJGdata& g) {
  if (g.released)
    throw py::value_error("DataFree has released this TJGdata's arrays: call DataInit first");
}

// An operation of TJGdata as a function of the Python object, refused after DataFree.
template <auto Fn>
struct Guarded;
template <class R, class... A, R (TJGdata::*Fn)(A...)>
struct Guarded<Fn> {
  static R Call(PyJGdata& g, A... a) {
    CheckLive(g);
    return (g.*Fn)(a...);
  }
};

// A record argument passed by reference, such as CopyEntAttr's target.
struct AttrRef {
  TJwwEntAttr* p;
};

}  // namespace

}  // namespace pyjww

namespace pybind11::detail {

template <>
struct type_caster<pyjww::AttrRef> {
  PYBIND11_TYPE_CASTER(pyjww::AttrRef, const_name("TJwwEntAttr"));
  bool load(handle src, bool) {
    if (!pyjww::IsRecord(src.ptr(), pyjww::SpecOf<TJwwEntAttr>())) return false;
    value.p = static_cast<TJwwEntAttr*>(pyjww::RecordPtr(src.ptr()));
    if (!value.p) throw error_already_set();
    return true;
  }
  static handle cast(pyjww::AttrRef, return_value_policy, handle) = delete;
};

}  // namespace pybind11::detail

namespace pyjww {

namespace {

using Class = py::class_<PyJGdata>;

// The Python object of g, which views into g keep alive.
py::object Owner(PyJGdata& g) { return py::cast(&g, py::return_value_policy::reference); }

// A new reference from the C interface as an object; its error as an exception.
py::object Steal(PyObject* o) {
  if (!o) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(o);
}

template <auto Member>
void Field(Class& c, const char* name, const char* doc) {
  const std::string what = std::string("TJGdata.") + name;
  c.def_property(
      name, [](const PyJGdata& g) { return g.*Member; },
      [what](PyJGdata& g, py::handle v) {
        if (!FromPython(v.ptr(), g.*Member, what.c_str())) throw py::error_already_set();
      },
      doc);
}

#define FIELD(name, doc) Field<&TJGdata::name>(c, #name, doc)
#define OP(name, doc, ...) c.def(#name, &Guarded<&TJGdata::name>::Call, __VA_ARGS__ __VA_OPT__(,) doc)

void AddFields(Class& c) {
  FIELD(MojiCode, "True when the file read began with a UTF-8 byte-order mark; SaveTempFile then writes UTF-8 with the mark, otherwise the ANSI code page (CP932).");
  FIELD(Jikukaku, "The \"hk\" value.");
  FIELD(ZumenFile, "The host's drawing file name (\"file=\").");
  FIELD(ZumenXsize, "The sheet width in millimetres (\"hzs\"); 1189 by default.");
  FIELD(ZumenYsize, "The sheet height in millimetres (\"hzs\"); 841 by default.");
  FIELD(Zusun, "A \"bz\" line was read; re-emission then writes \"bz\" first.");
  FIELD(AreaX1, "The \"hn\" area, written back by S_Area.");
  FIELD(AreaY1, "The \"hn\" area, written back by S_Area.");
  FIELD(AreaX2, "The \"hn\" area, written back by S_Area.");
  FIELD(AreaY2, "The \"hn\" area, written back by S_Area.");
  FIELD(CurLGrp, "The host's current layer group: the first \"lg\" line's, else 0.");
  FIELD(CurLay, "The host's current layer: the first \"ly\" line's, else 0.");
  FIELD(CurCol, "The host's current colour code: the first \"lc\" line's, else 1.");
  FIELD(CurLtp, "The host's current line-type code: the first \"lt\" line's, else 1.");
  FIELD(CurWid, "The host's current line width: the first \"lw\" line's, else 0.");
  FIELD(CurMjs, "The host's current text type: the first \"cn\" line's, else 1.");
  FIELD(CurMjsW, "The host's current free text width, taken when CurMjs is 0.");
  FIELD(CurMjsH, "The host's current free text height, taken when CurMjs is 0.");
  FIELD(CurMjsD, "The host's current free text third size value, taken when CurMjs is 0.");
  FIELD(CurMjsC, "The host's current free text colour code, taken when CurMjs is 0.");
  FIELD(CurFont, "The host's current font: the first non-empty \"cn$\" name.");
  FIELD(IPointN, "The number of \"hp\" lines accepted.");
  FIELD(WidF, "An \"lw\" line was read; S_Wid sends nothing while this is False.");
  FIELD(EntN, "The number of entities in the drawing order EntNo.");
  FIELD(EntLineN, "The number of line segments in EntLine.");
  FIELD(EntCircN, "The number of circles in EntCirc.");
  FIELD(EntArcN, "The number of arcs in EntArc.");
  FIELD(EntTextN, "The number of texts in EntText.");
  FIELD(EntPntN, "The number of points in EntPnt.");
  FIELD(EntMarkN, "The number of marks in EntMark.");
  FIELD(EntDimN, "The number of dimensions in EntDim.");
  FIELD(EntBlkN, "The number of block insertions in EntBlk.");
  FIELD(EntSld2N, "The number of two-point solids in EntSld2.");
  FIELD(EntSld3N, "The number of three-point solids in EntSld3.");
  FIELD(EntSld4N, "The number of four-point solids in EntSld4.");
  FIELD(EntSldCN, "The number of circular solids in EntSldC.");
  FIELD(EntSldEN, "The number of circular solids in EntSldE.");
  FIELD(EntSldON, "The number of circular solids with an inner radius in EntSldO.");
  FIELD(EntSldGN, "The number of circular solids with an inner radius in EntSldG.");
  FIELD(t_MemN, "The number of lines in the command buffer t_Mem.");
  FIELD(t_PLineN, "The number of segments in the polyline buffer t_PLine.");
  FIELD(aCol, "The RGB value of the builders' current colour.");
  FIELD(aSCol, "The RGB value of the builders' current solid colour.");
  c.def_property(
      "EntSunLine",
      [](PyJGdata& g) { return Steal(NewSunLineView(Owner(g).ptr(), g)); },
      [](PyJGdata& g, py::handle v) {
        if (!IsRecord(v.ptr(), SpecOf<TJwwEntLine>()))
          throw py::type_error("TJGdata.EntSunLine must be a TJwwEntLine");
        g.EntSunLine = *static_cast<TJwwEntLine*>(RecordPtr(v.ptr()));
      },
      "The dimension line being read (one TJwwEntLine).");
  for (const ArraySpec* const* a = kArrays; *a; ++a) {
    const ArraySpec& spec = **a;
    auto view = [&spec](PyJGdata& g) { return Steal(NewArrayView(spec, Owner(g).ptr(), g)); };
    c.def_property_readonly(ArrayName(spec), view, ArrayDoc(spec));
    if (const char* span = ArraySpanName(spec))
      c.def(span, view, ArrayDoc(spec));
  }
}

void AddLifeAndFiles(Class& c) {
  c.def(py::init<>(), "A drawing with the host's defaults: nothing read, no command sent.");
  c.def(
      "DataInit",
      [](PyJGdata& g) {
        g.DataInit();
        g.released = false;
      },
      "Gives every field its default and empties the entity store, the command buffer and "
      "the polyline buffer (RGB is left alone).");
  c.def(
      "DataFree",
      [](PyJGdata& g) {
        g.DataFree();
        g.released = true;
      },
      "Releases the tables, the entity arrays and both buffers; the counts keep their values. "
      "Every other operation is refused (ValueError) until DataInit.");
  OP(OpenTempFile,
     "Reads the exchange file fn into the drawing: header, layer tables, current attributes, "
     "indicated points and every entity, in drawing order. The encoding comes from a "
     "byte-order mark (UTF-8, UTF-16 LE or BE), else the ANSI code page (CP932). The drawing "
     "is not reset first: a second file adds its entities. True when the file was found, "
     "read and decoded and all its lines read; False when it is missing or cannot be read or "
     "decoded, the drawing then holding what was read before the failure.",
     "fn"_a);
  OP(SaveTempFile,
     "Writes the command buffer as the file fn, each line followed by CR LF; a buffer with no "
     "line writes the single line \"hq\". UTF-8 with its mark when MojiCode is set, else the "
     "ANSI code page. True when the file was written; a file that cannot be written is "
     "deleted if it exists, and the result is False.",
     "fn"_a);
}

void AddCommandStream(Class& c) {
  OP(S_Init,
     "Starts the write side afresh: every attribute back to its starting value and every "
     "force flag set, so the next attribute command writes its line.");
  OP(SendMem, "Appends s unchanged to the command buffer, as one line.", "s"_a);
  OP(S_Comment, "Appends a comment line: \"h#\" followed by s.", "s"_a);
  OP(S_Area, "Appends \"hn\" with AreaX1, AreaY1, AreaX2 and AreaY2.");
  OP(S_LGrp, "Sets the layer group 0 to 15: \"lg\" and the number in hexadecimal, unless it is the one last sent.", "lgrp"_a);
  OP(S_Lay, "Sets the layer 0 to 15 within the group: \"ly\" and the number in hexadecimal, unless it is the one last sent.", "lay"_a);
  OP(S_Col, "Sets the colour: \"lc\" and the colour code, unless it is the one last sent. With mode 1, col is a caller's colour number, converted to the host's code; any other mode takes col as the host's code.", "col"_a, "mode"_a);
  OP(S_Ltp, "Sets the line type: \"lt\" and the code, unless it is the one last sent. With mode 1, ltp is a caller's number, converted to the host's code.", "ltp"_a, "mode"_a);
  OP(S_Wid, "Sets the line width: \"lw\" and the width, unless it is the one last sent; nothing while WidF is False.", "wid"_a);
  OP(S_Line, "Appends a line segment from (x1, y1) to (x2, y2); nothing when the two ends coincide (both differences below 1e-10).", "x1"_a, "y1"_a, "x2"_a, "y2"_a);
  OP(StopJwwGaibu, "Empties the command buffer.");
  c.def("CopyEntAttr",
        [](PyJGdata& g, AttrRef a1, AttrRef a2) {
          CheckLive(g);
          g.CopyEntAttr(*a1.p, *a2.p);
        },
        "a1"_a, "a2"_a, "Copies all seven fields of a2 into a1 (a record or a view of one in the drawing).");
}

void AddTextCommands(Class& c) {
  OP(S_Mjs, "Sets the text type: 1 to 10 one of the drawing's types, 0 a free size of width mw, height mh, third value md and colour col (mode 1 converts col); another type stands for the host's current one.", "mjs"_a, "mw"_a, "mh"_a, "md"_a, "col"_a, "mode"_a);
  OP(S_Mbs, "Sets the Mbs code 0 to 8 of the next texts (\"cc\").", "mbs"_a);
  OP(S_Font, "Sets the font of the next texts; an empty name or \"<>\" is the host's current font.", "fnt"_a);
  OP(S_PCol, "Sets the colour of the next points and marks (\"pn\"); mode 1 converts col.", "col"_a, "mode"_a);
  OP(S_SCol, "Sets the solid colour to the RGB value col (\"lc10\" and the value).", "col"_a);
  OP(S_SColRGB, "Sets the solid colour from its components 0 to 255.", "r"_a, "g"_a, "b"_a);
  c.def("S_Attr", &Guarded<static_cast<void (TJGdata::*)(Boolean, Boolean, Boolean, Boolean, Boolean)>(&TJGdata::S_Attr)>::Call,
        py::arg("at1").noconvert(), py::arg("at2").noconvert(), py::arg("at3").noconvert(),
        py::arg("at4").noconvert(), py::arg("at5").noconvert(),
        "Sets the attribute flags \"z1\" to \"z5\" of the next entities, one bool each.");
  c.def("S_Attr", &Guarded<static_cast<void (TJGdata::*)(Integer)>(&TJGdata::S_Attr)>::Call, "att"_a,
        "Sets the attribute flags of the next entities from the bits 1, 2, 4, 8 and 16 of att.");
  c.def("S_Attr", &Guarded<static_cast<void (TJGdata::*)(Integer, Integer, Integer, Integer, Integer)>(&TJGdata::S_Attr)>::Call,
        "at1"_a, "at2"_a, "at3"_a, "at4"_a, "at5"_a,
        "Sets the attribute flags \"z1\" to \"z5\" of the next entities; non-zero sets a flag.");
  OP(S_Text, "Appends a text m of kind no at (x1, y1), its direction the vector (x2, y2).", "no"_a, "x1"_a, "y1"_a, "x2"_a, "y2"_a, "m"_a);
  OP(S_Dim, "Appends a dimension: its line from (lx1, ly1) to (lx2, ly2), its text at (tx1, ty1) in the direction (tx2, ty2); a blank m writes the measured length.", "lx1"_a, "ly1"_a, "lx2"_a, "ly2"_a, "tx1"_a, "ty1"_a, "tx2"_a, "ty2"_a, "m"_a);
}

void AddGeometryCommands(Class& c) {
  OP(S_PLineStart, "Opens a polyline block (\"pl\").");
  OP(S_PLineEnd, "Closes a polyline block (\"#\").");
  OP(S_PLineReset, "Empties the polyline buffer.");
  OP(S_PLineSet, "Adds the segment from (px1, py1) to (px2, py2) to the polyline buffer.", "px1"_a, "py1"_a, "px2"_a, "py2"_a);
  OP(S_PLine, "Appends the polyline buffer as one block of segments.");
  OP(S_Ten, "Appends a point at (x, y).", "x"_a, "y"_a);
  OP(S_Mark, "Appends a mark at (x, y) with size factor bai, angle ang and mark code cod.", "x"_a, "y"_a, "bai"_a, "ang"_a, "cod"_a);
  OP(S_Circle, "Appends a circle of radius r about (x, y); nothing for a radius of at most 1e-10.", "x"_a, "y"_a, "r"_a);
  OP(S_Arc, "Appends an arc of radius r about (x, y) from angle sa to ea, with the arc line's values h and ka.", "x"_a, "y"_a, "r"_a, "sa"_a, "ea"_a, "h"_a, "ka"_a);
  OP(S_Solid2, "Appends a two-point solid.", "x1"_a, "y1"_a, "x2"_a, "y2"_a);
  OP(S_Solid3, "Appends a three-point solid.", "x1"_a, "y1"_a, "x2"_a, "y2"_a, "x3"_a, "y3"_a);
  OP(S_Solid4, "Appends a four-point solid.", "x1"_a, "y1"_a, "x2"_a, "y2"_a, "x3"_a, "y3"_a, "x4"_a, "y4"_a);
  OP(S_SolidC, "Appends a circular solid (\"sc\").", "x"_a, "y"_a, "r"_a, "h"_a, "ka"_a, "sa"_a, "da"_a, "cod"_a);
  OP(S_SolidD, "Appends a circular solid (\"se\").", "x"_a, "y"_a, "r"_a, "h"_a, "ka"_a, "sa"_a, "da"_a, "cod"_a);
  OP(S_SolidO, "Appends a circular solid with inner radius ri (\"so\").", "x"_a, "y"_a, "r"_a, "h"_a, "ka"_a, "sa"_a, "da"_a, "ri"_a);
  OP(S_SolidG, "Appends a circular solid with inner radius ri (\"sg\").", "x"_a, "y"_a, "r"_a, "h"_a, "ka"_a, "sa"_a, "da"_a, "ri"_a);
}

void AddBuilders(Class& c) {
  OP(A_LGrp, "Sets the layer group of the entities added next.", "lgrp"_a);
  OP(A_Lay, "Sets the layer of the entities added next.", "lay"_a);
  OP(A_Col, "Sets the colour of the entities added next (mode 1 converts col); aCol becomes its RGB value.", "col"_a, "mode"_a);
  OP(A_Ltp, "Sets the line type of the entities added next (mode 1 converts ltp).", "ltp"_a, "mode"_a);
  OP(A_Wid, "Sets the line width of the entities added next: -1 is CurWid, a value outside 0 to 30000 is 0.", "wid"_a);
  OP(A_Mjs, "Sets the text type of the texts added next, as S_Mjs.", "mjs"_a, "mw"_a, "mh"_a, "md"_a, "col"_a, "mode"_a);
  OP(A_Mbs, "Sets the Mbs code of the texts added next; a value outside 0 to 8 is 0.", "mbs"_a);
  OP(A_Font, "Sets the font of the texts added next; empty or \"<>\" is CurFont.", "fnt"_a);
  OP(A_PCol, "Sets the colour of the points and marks added next (mode 1 converts col).", "col"_a, "mode"_a);
  OP(A_SCol, "Sets the solid colour of the solids added next; outside 0 to 16777215 it is 0.", "col"_a);
  OP(A_SColRGB, "Sets the solid colour from components 0 to 255 (others count as 0).", "r"_a, "g"_a, "b"_a);
  OP(A_Attr, "Sets the attribute flag bits of the entities added next.", "att"_a);
  OP(A_Line, "Adds a line segment to EntLine; refused when its ends coincide.", "ax1"_a, "ay1"_a, "ax2"_a, "ay2"_a);
  OP(A_Circle, "Adds a circle to EntCirc; refused for a radius of at most 1e-10.", "ax"_a, "ay"_a, "ar"_a);
  OP(A_Arc, "Adds an arc to EntArc; refused for a radius of at most 1e-10.", "ax"_a, "ay"_a, "ar"_a, "asa"_a, "aea"_a, "ah"_a, "aka"_a);
  OP(A_Text, "Adds a text to EntText; refused for a zero direction or a text of blanks only.", "ano"_a, "ax1"_a, "ay1"_a, "ax2"_a, "ay2"_a, "am"_a);
  OP(A_Ten, "Adds a point to EntPnt.", "ax"_a, "ay"_a);
  OP(A_Mark, "Adds a mark to EntMark.", "ax"_a, "ay"_a, "abai"_a, "aang"_a, "acod"_a);
  OP(A_Dim, "Adds a dimension to EntDim; refused when its line's ends coincide or its text has no direction.", "lx1"_a, "ly1"_a, "lx2"_a, "ly2"_a, "tx1"_a, "ty1"_a, "tx2"_a, "ty2"_a, "m"_a);
  OP(A_Solid2, "Adds a two-point solid to EntSld2.", "ax1"_a, "ay1"_a, "ax2"_a, "ay2"_a);
  OP(A_Solid3, "Adds a three-point solid to EntSld3.", "ax1"_a, "ay1"_a, "ax2"_a, "ay2"_a, "ax3"_a, "ay3"_a);
  OP(A_Solid4, "Adds a four-point solid to EntSld4, or a three-point one to EntSld3 when two corners coincide.", "ax1"_a, "ay1"_a, "ax2"_a, "ay2"_a, "ax3"_a, "ay3"_a, "ax4"_a, "ay4"_a);
  OP(A_SolidC, "Adds a circular solid to EntSldC (acod 0, 5, 100 or -1).", "ax"_a, "ay"_a, "ar"_a, "ah"_a, "aka"_a, "asa"_a, "ada"_a, "acod"_a);
  OP(A_SolidD, "Adds a circular solid to EntSldE (acod 0 or 100).", "ax"_a, "ay"_a, "ar"_a, "ah"_a, "aka"_a, "asa"_a, "ada"_a, "acod"_a);
  OP(A_SolidO, "Adds a circular solid with inner radius ari to EntSldO.", "ax"_a, "ay"_a, "ar"_a, "ah"_a, "aka"_a, "asa"_a, "ada"_a, "ari"_a);
  OP(A_SolidG, "Adds a circular solid with inner radius ari to EntSldG.", "ax"_a, "ay"_a, "ar"_a, "ah"_a, "aka"_a, "asa"_a, "ada"_a, "ari"_a);
}

void AddReemission(Class& c) {
  OP(S_EntAll,
     "Appends every entity in drawing order, with attributes replaced: a1 layer group and a2 "
     "layer (a value outside 0 to 15 keeps the entity's), a3 colour, a4 line type, a5 width, "
     "a6 text colour, a7 Mbs code (-1 keeps the entity's), a8 the solids' RGB value when a3 "
     "is 10. Block insertions are not written. The Escape key held down stops it and empties "
     "the buffer.",
     "a1"_a, "a2"_a, "a3"_a, "a4"_a, "a5"_a, "a6"_a, "a7"_a, "a8"_a);
  OP(S_EntAllp,
     "As S_EntAll, but the lines read inside polyline blocks are written afterwards, one "
     "block per polyline number.",
     "a1"_a, "a2"_a, "a3"_a, "a4"_a, "a5"_a, "a6"_a, "a7"_a, "a8"_a);
  c.def(
      "entities",
      [](PyJGdata& g) { return Steal(NewEntityIterator(Owner(g).ptr(), g)); },
      "The drawing order: (kind, record) for each of the EntN entries of EntNo, kind an "
      "EntKind and record a view of the entity in its array (None where the entry names no "
      "record in use).");
}

#undef FIELD
#undef OP

// The support routines a tool needs to write numbers and measure as the library does.
void AddSupportRoutines(py::module_& m) {
  m.def("RealToText", &RealToText, "x"_a,
        "x as the exchange file writes numbers: at most 15 significant digits, no trailing "
        "zeros, no point for a whole number (50, 12.5), scientific form outside 0.0001 to 15 "
        "integer digits (1E-5, 1.5E20).");
  m.def("StrToRealZ", &StrToRealZ, "s"_a,
        "s read as a number as the exchange file's numbers are read; 0 for anything malformed.");
  m.def("StrToIntZ", &StrToIntZ, "s"_a,
        "s read as a 32-bit integer, decimal or hexadecimal ($, x, 0x); 0 for anything "
        "malformed or out of range.");
  m.def("IntToText", &IntToText, "n"_a, "n in decimal digits.");
  m.def("PointDistance", &PointDistance, "x1"_a, "y1"_a, "x2"_a, "y2"_a,
        "The distance between (x1, y1) and (x2, y2), computed in extended precision.");
  m.def("MakeRGB", &MakeRGB, "r"_a, "g"_a, "b"_a, "r + g * 256 + b * 65536, unchecked.");
}

}  // namespace

}  // namespace pyjww

PYBIND11_MODULE(_jwwgaibu, m) {
  using namespace pyjww;
  // Every type reports the package as its module, where users find it.
  const py::object ownName = m.attr("__name__");
  m.attr("__name__") = "jwwgaibu";
  if (!AddRecordTypes(m.ptr()) || !AddSequenceTypes(m.ptr())) throw py::error_already_set();
  Class c(m, "TJGdata",
          "The drawing exchange with the host: reads the exchange file, holds the drawing "
          "state and the entity store, turns commands into command lines, re-emits loaded "
          "entities, builds entities in memory and writes the file back. Operations report "
          "nothing and never fail on bad values; wrong argument types raise TypeError.");
  AddLifeAndFiles(c);
  AddFields(c);
  AddCommandStream(c);
  AddTextCommands(c);
  AddGeometryCommands(c);
  AddBuilders(c);
  AddReemission(c);
  AddSupportRoutines(m);
  m.attr("__name__") = ownName;
}
