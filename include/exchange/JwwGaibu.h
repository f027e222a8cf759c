// Unit JwwGaibu: TJGdata, the one object through which a tool talks to the host.
// It reads the exchange file, holds the drawing state and the entity store, turns
// commands into command lines, re-emits loaded entities, builds entities in memory
// and writes the exchange file back. Nothing here reports errors: malformed
// numbers read as 0, out-of-range codes are replaced by fixed fallbacks,
// degenerate geometry is dropped and unknown lines are skipped. Nothing throws
// but std::bad_alloc, from a command or a builder whose line or record finds no
// memory (reading and writing the file catch it and give false).
//
// A run: create the object, OpenTempFile(ProgramDir() + u"JWC_TEMP.TXT"),
// S_Init, any commands (S_...) and builders (A_...), SaveTempFile with the same
// name. docs/format.md describes the file line by line.
#pragma once

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "exchange/CommandBuffer.h"
#include "exchange/JwwRecords.h"
#include "exchange/LargeArray.h"
#include "support/JwwExport.h"
#include "support/JwwFileFailure.h"
#include "support/MyFunc.h"

namespace jww {

struct TJGdataProbe;  // the private state's reader for our own tests
class Transform;      // exchange/JwwTransform.h
namespace detail {
struct ProgramAccess;  // what the exchange program reads beyond the interface
struct Reemission;     // the re-emission through a Transform
}

class JWW_API TJGdata {
 public:
  // Runs DataInit: the host's defaults, an empty store and empty buffers.
  TJGdata();
  // Runs DataFree.
  virtual ~TJGdata();
  TJGdata(const TJGdata&) = delete;
  TJGdata& operator=(const TJGdata&) = delete;

 private:
  // Attribute state: the reader's attributes for the next entity, then (after
  // S_Init) the last value each command sent with its force flag, and the
  // builders' current attributes.
  Boolean w_FlgLGrp, w_FlgLay, w_FlgCol, w_FlgLtp, w_FlgWid, w_FlgMjs, w_FlgMbs, w_FlgFont,
      w_FlgPCol, w_FlgSCol;
  Integer w_IPNo;
  Integer w_LGrp;
  Integer w_Lay;
  Integer w_Col;
  Integer w_Ltp;
  Integer w_Wid;
  Integer w_Mjs;
  Double w_MjsW, w_MjsH, w_MjsD;
  Integer w_MjsC;
  Integer w_Mbs;
  string w_Font;
  Integer w_Attr;
  Integer w_CrvNo;
  Boolean w_CrvFl;
  Boolean w_DimFl;
  Integer w_PtCol;
  Integer w_SlCol;
  // While S_EntAll and S_EntAllp run through a transform (jww::S_EntAll), the
  // transform every record passes before it is sent; null otherwise.
  const Transform* w_Through = nullptr;
  // What the last SaveTempFile could not hold (SaveLostChars, SaveLostLines).
  Integer lastSaveLostChars_;
  std::vector<Integer> lastSaveLostLines_;
  // The block insertions the last S_EntAll or S_EntAllp passed (NotReemitted).
  Integer lastNotReemitted_;
  FileFailure fileFailure_;  // of the last OpenTempFile or SaveTempFile
  // True when the last file operation, on fn, succeeded; else its failure is
  // given the name.
  bool Succeeded(const string& fn) {
    if (fileFailure_.fault == jww::FileFault::None) return true;
    fileFailure_.file = fn;
    return false;
  }

 public:
  // Header state, as OpenTempFile read it (the defaults when the file said
  // nothing). Tools read these; the library writes back only MojiCode's choice
  // of encoding and the area (S_Area).

  // The file began with a UTF-8 byte-order mark: SaveTempFile then writes UTF-8
  // with the mark, otherwise the ANSI code page (CP932 on Linux, the system's
  // on Windows). Default false.
  Boolean MojiCode;
  Double Jikukaku;                    // "hk"; default 0
  string ZumenFile;                   // "file=": the host's drawing file name; default empty
  std::array<Double, 16> LGrpScale;   // "hs": the scale of layer groups 0 to 15; default 1 each
  Double ZumenXsize, ZumenYsize;      // "hzs": the sheet size; default 1189 by 841 (A0)
  // "hcw", "hch", "hcd", "hcc": the ten text types, entries 1 to 10 (entry 0 is
  // unused); default {3, 3, 0, 2} each.
  std::array<TJwwMojisyu, 11> Mojisyu;
  // "hrgb": entries 1 to 356 (entry 0 unused); zero when the object is made, and
  // not touched by DataInit. Nothing in the library reads them.
  std::array<Integer, 357> RGB;
  Boolean Zusun;                          // "bz" was read; S_EntAll and S_EntAllp write "bz" first
  Double AreaX1, AreaY1, AreaX2, AreaY2;  // "hn"; default 0; S_Area writes them back
  // The host's current attributes, each from the first line of its key in the
  // file ("lg", "ly", "lc", "lt", "lw", "cn"); read only after reading. A tool
  // sends them back to draw where the user works. Defaults 0, 0, 1, 1, 0.
  Integer CurLGrp, CurLay;
  Integer CurCol, CurLtp, CurWid;
  // The host's current text type (default 1) and, when it is 0, its free size and
  // colour (defaults 2, 2, 0 and 1).
  Integer CurMjs;
  Double CurMjsW, CurMjsH, CurMjsD;
  Integer CurMjsC;
  string CurFont;  // the first non-empty font name of a "cn$" line; default empty
  // "hp": the indicated points, entries 1 to 99 (100 entries; entry 0 is never
  // set by reading); an entry not given has flg false.
  std::vector<TJwwIndPoint> IPoints;
  Integer IPointN;  // the number of "hp" lines taken (a repeated number counts again)
  Boolean WidF;     // an "lw" line was read; while false S_Wid sends nothing
  std::vector<Integer> LGrpStat;  // "lg": the number after each layer group's key; 16 entries
  std::vector<string> LGrpName;   // "lgn": the layer-group names; 16 entries
  std::vector<Integer> LayStat;   // "ly": 256 entries, index group * 16 + layer
  std::vector<string> LayName;    // "lyn": the layer names, same index

  // The entity store: every entity read (OpenTempFile) or built (A_...), in one
  // array per kind, and EntNo, the drawing order across kinds. Records are only
  // ever added. Each count (EntN, EntLineN, ...) is the number of records in
  // use; the array's size() counts its slots, which grow in blocks of 1000
  // (1000 slots for 3 lines), the slots past the count zeroed: when the count
  // becomes 1, 1001, 2001, ... the array has count + 999 slots. Iterate with
  // the spans below (Lines(), Order(), ...), or index up to the count. A count
  // set by hand never makes the library write outside an array: below 0 it is
  // taken as 0, and an array that its count has outrun grows to the block of
  // 1000 that holds it before the next record is added (std::bad_alloc when
  // memory for that many is not to be had).
  Integer EntN;
  LargeArray<TJwwEntNo> EntNo;  // {kind, index} of every entity in drawing order
  Integer EntLineN;
  LargeArray<TJwwEntLine> EntLine;  // kind 1
  // The dimension line being read ("msg" then four numbers); no entity of its
  // own. Default the segment from (0, 0) to (1, 0).
  TJwwEntLine EntSunLine;
  Integer EntCircN;
  LargeArray<TJwwEntCircle> EntCirc;  // kind 2
  Integer EntArcN;
  LargeArray<TJwwEntArc> EntArc;  // kind 3
  Integer EntTextN;
  LargeArray<TJwwEntText> EntText;  // kind 4
  Integer EntPntN;
  LargeArray<TJwwEntPnt> EntPnt;  // kind 5
  Integer EntMarkN;
  LargeArray<TJwwEntMark> EntMark;  // kind 6
  Integer EntDimN;
  LargeArray<TJwwEntDim> EntDim;  // kind 7
  Integer EntBlkN;
  LargeArray<TJwwEntBlk> EntBlk;  // kind 8
  Integer EntSld2N;
  LargeArray<TJwwEntSld2> EntSld2;  // kind 9
  Integer EntSld3N;
  LargeArray<TJwwEntSld3> EntSld3;  // kind 10
  Integer EntSld4N;
  LargeArray<TJwwEntSld4> EntSld4;  // kind 11
  Integer EntSldCN;
  LargeArray<TJwwEntSldC> EntSldC;  // kind 12
  Integer EntSldEN;
  LargeArray<TJwwEntSldC> EntSldE;  // kind 13
  Integer EntSldON;
  LargeArray<TJwwEntSldD> EntSldO;  // kind 14
  Integer EntSldGN;
  LargeArray<TJwwEntSldD> EntSldG;  // kind 15

  // The command buffer: one entry per line sent, in call order, read as an
  // array of strings (t_Mem[i]); t_MemN entries in use, t_Mem.size() its slots
  // (blocks of 1000). Entries cannot be changed in place. An entry ending in a
  // double quote is written joined with the entry after it (a text's head and
  // the text). Only StopJwwGaibu empties it.
  Integer t_MemN;
  CommandBuffer t_Mem;
  // The polyline buffer of S_PLineSet and S_PLine; t_PLineN is its size().
  Integer t_PLineN;
  std::vector<TJwwPLine> t_PLine;

  // RGB values of the builders' current colour (A_Col, A_Mjs, A_PCol) and solid
  // colour (A_SCol, A_SColRGB), for a tool's display; the library never reads
  // them. Default 0.
  Integer aCol, aSCol;

  // The records in use, for a range-for and std algorithms: the first EntN
  // entries of EntNo, the first EntLineN records of EntLine, and so on. A
  // count outside 0 and the array's size is taken as the nearest of the two.
  // Valid until the array next grows.
  std::span<TJwwEntNo> Order() { return Counted(EntNo, EntN); }
  std::span<const TJwwEntNo> Order() const { return Counted(EntNo, EntN); }
  std::span<TJwwEntLine> Lines() { return Counted(EntLine, EntLineN); }
  std::span<const TJwwEntLine> Lines() const { return Counted(EntLine, EntLineN); }
  std::span<TJwwEntCircle> Circles() { return Counted(EntCirc, EntCircN); }
  std::span<const TJwwEntCircle> Circles() const { return Counted(EntCirc, EntCircN); }
  std::span<TJwwEntArc> Arcs() { return Counted(EntArc, EntArcN); }
  std::span<const TJwwEntArc> Arcs() const { return Counted(EntArc, EntArcN); }
  std::span<TJwwEntText> Texts() { return Counted(EntText, EntTextN); }
  std::span<const TJwwEntText> Texts() const { return Counted(EntText, EntTextN); }
  std::span<TJwwEntPnt> Points() { return Counted(EntPnt, EntPntN); }
  std::span<const TJwwEntPnt> Points() const { return Counted(EntPnt, EntPntN); }
  std::span<TJwwEntMark> Marks() { return Counted(EntMark, EntMarkN); }
  std::span<const TJwwEntMark> Marks() const { return Counted(EntMark, EntMarkN); }
  std::span<TJwwEntDim> Dims() { return Counted(EntDim, EntDimN); }
  std::span<const TJwwEntDim> Dims() const { return Counted(EntDim, EntDimN); }
  std::span<TJwwEntBlk> Blocks() { return Counted(EntBlk, EntBlkN); }
  std::span<const TJwwEntBlk> Blocks() const { return Counted(EntBlk, EntBlkN); }
  std::span<TJwwEntSld2> Solids2() { return Counted(EntSld2, EntSld2N); }
  std::span<const TJwwEntSld2> Solids2() const { return Counted(EntSld2, EntSld2N); }
  std::span<TJwwEntSld3> Solids3() { return Counted(EntSld3, EntSld3N); }
  std::span<const TJwwEntSld3> Solids3() const { return Counted(EntSld3, EntSld3N); }
  std::span<TJwwEntSld4> Solids4() { return Counted(EntSld4, EntSld4N); }
  std::span<const TJwwEntSld4> Solids4() const { return Counted(EntSld4, EntSld4N); }
  std::span<TJwwEntSldC> SolidsC() { return Counted(EntSldC, EntSldCN); }
  std::span<const TJwwEntSldC> SolidsC() const { return Counted(EntSldC, EntSldCN); }
  std::span<TJwwEntSldC> SolidsE() { return Counted(EntSldE, EntSldEN); }
  std::span<const TJwwEntSldC> SolidsE() const { return Counted(EntSldE, EntSldEN); }
  std::span<TJwwEntSldD> SolidsO() { return Counted(EntSldO, EntSldON); }
  std::span<const TJwwEntSldD> SolidsO() const { return Counted(EntSldO, EntSldON); }
  std::span<TJwwEntSldD> SolidsG() { return Counted(EntSldG, EntSldGN); }
  std::span<const TJwwEntSldD> SolidsG() const { return Counted(EntSldG, EntSldGN); }
  // The first t_MemN command lines (at most t_Mem.size()), for a range-for;
  // they are read as strings and cannot be changed in place.
  CommandBuffer::Slots Commands() const {
    return t_Mem.First(t_MemN < 0 ? 0 : static_cast<std::size_t>(t_MemN));
  }

  // Life cycle and reading.

  // Gives every field its default (the table sizes, an empty store and empty
  // buffers), except RGB. The constructor calls it; calling it again resets the
  // object.
  void DataInit();
  // Releases every table, array and buffer; the counts keep their values. The
  // destructor calls it; the object needs DataInit before any further use.
  void DataFree();
  // Reads the exchange file fn into the object, adding to what it holds: a
  // second file adds its entities and overwrites the header values it states,
  // while the Cur fields keep the first file's. The encoding comes from a
  // byte-order mark (UTF-8, UTF-16 LE or BE), else the ANSI code page (CP932 on
  // Linux, the system's on Windows); lines that no key takes are skipped. True
  // when the file was found, read to its end and decoded and all its lines
  // handed to the reader; false when it is missing or cannot be read or
  // decoded, the object then holding the lines read before the failure (none,
  // for a missing or undecodable file; never a line the failure cut);
  // LastFileFailure then tells why. A read the system interrupts or cuts short
  // is read on, so it gives exactly what an uninterrupted one gives. Only a
  // regular file is read: a device or a pipe is not opened.
  Boolean OpenTempFile(const string& fn);
  // Why the last OpenTempFile or SaveTempFile gave false: the fault, the
  // system's error code and message, and the name it was given; fault None
  // after one that succeeded (and before the first). Valid until the next of
  // the two.
  const FileFailure& LastFileFailure() const { return fileFailure_; }

  // Command stream and writing. Every S_ command appends its lines to the
  // command buffer; nothing reaches a file before SaveTempFile. The attribute
  // commands suppress a line whose value equals the last one sent, unless their
  // force flag is set (S_Init sets them all). A command given a coordinate, an
  // angle or a size that is no finite number (an infinity, NaN) appends
  // nothing, as for degenerate geometry: no text reads back as such a number.

  // Starts the write side: every force flag set, the last-sent values back to
  // their defaults (layer group and layer 0, colour and line type 1, width 0,
  // text type 1 with the free size 2, 2, 0, colour 1, Mbs code 0, the default
  // font, point colour 1, solid colour 0). Call it once after OpenTempFile and
  // before the first command; it leaves the header, the Cur fields, the store
  // and the buffers alone.
  void S_Init();
  // Appends s to the command buffer as one entry, unchanged.
  void SendMem(const string& s);
  // Appends the comment line "h#" followed by s (line breaks in s become blanks).
  void S_Comment(const string& s);
  // Appends "hn" and AreaX1, AreaY1, AreaX2, AreaY2: the area as read.
  void S_Area();
  // Layer group: "lg" and lgrp in upper-case hexadecimal (10 gives lgA; -1 its
  // 32-bit pattern, lgFFFFFFFF); no range check. A line sent also forces the
  // next S_Lay.
  void S_LGrp(Integer lgrp);
  // Layer within the group: "ly" and lay in upper-case hexadecimal.
  void S_Lay(Integer lay);
  // Colour: "lc" and the colour code. With mode 1, col is a caller's number,
  // mapped to the host's code: 0 or below the host's current colour (CurCol),
  // 1 to 9 themselves, 10 and above col + 91; any other mode sends col as the
  // host's code. No range check.
  void S_Col(Integer col, Integer mode);
  // Line type: "lt" and the line-type code. With mode 1, ltp is a caller's
  // number: 0 or below CurLtp, 1 to 9 themselves, 10 to 18 ltp + 1, 19 and above
  // ltp + 12; any other mode sends ltp as the host's code.
  void S_Ltp(Integer ltp, Integer mode);
  // Line width: "lw" and the width; -1 takes CurWid; a width below 0 or above
  // 30000 sends 0. Sends nothing at all unless the file held an "lw" line (WidF).
  void S_Wid(Integer wid);
  // A line segment: its four coordinates, no key. Nothing for a segment whose
  // ends differ by less than 1e-10 in x and in y.
  void S_Line(Double x1, Double y1, Double x2, Double y2);
  // Empties the command buffer. The force flags and last-sent values stay, so a
  // dropped attribute line is not sent again until its value changes.
  void StopJwwGaibu();
  // Writes the command buffer as the file fn, replacing it whole: each entry a
  // line ending in CR LF (a text's head joined with its text), the single line
  // "hq" for an empty buffer; UTF-8 with its mark when MojiCode is set, else the
  // ANSI code page (characters it cannot hold become "?"). True when every
  // byte was written; on failure false (LastFileFailure tells why), and the
  // file of that name is left as it was (or not there, as it was not), which
  // the host takes as a Cancel. The buffer stays as it was. The file is never
  // seen cut short: the bytes go into a new file beside it that takes its
  // place at the end; where no such file can be made (a name too long for its
  // suffix, a folder that may not be written) the file is written in place,
  // its old bytes kept in memory and put back should that fail. Through a
  // symbolic link the file it names is written and the link stays. Anything
  // but a regular file under the name (a pipe, a device) is refused without
  // waiting, and so is a name the system cannot tell about (a failing stat of
  // the file or a link on its way). New files that earlier runs, ended while
  // writing, left beside it are removed.
  Boolean SaveTempFile(const string& fn);
  // What the last SaveTempFile could not hold: the characters of the command
  // buffer that the file's encoding has no form for. In the ANSI code page
  // (CP932 on Linux, the system's on Windows) each was written as "?", a
  // surrogate pair counting as one character; in UTF-8 a lone surrogate was
  // written as U+FFFD. 0 before the first save, after DataInit, and after a
  // save that failed (the file stayed as it was; LastFileFailure tells why).
  Integer SaveLostChars() const;
  // The lines of the last saved file that hold those characters, numbered from
  // 1 in the order written (a text's head and its text are one line); empty
  // when SaveLostChars is 0.
  std::span<const Integer> SaveLostLines() const;

  // a1 := a2, all seven attributes. Nothing in the library calls it.
  void CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2);

  // Text, point-colour, solid-colour and attribute-flag commands; each sends
  // its line before the entities it governs.

  // Text type: "cn" and mjs (1 to 10: one of Mojisyu), or for mjs 0 the free
  // size "cn0 " with width mw, height mh, third size value md and colour col
  // (mode 1: col through the colour map of S_Col). A type outside 0 to 10 takes
  // the host's current one (CurMjs, and for 0 its free size and colour).
  // Suppressed while type and, for 0, size and colour equal those last sent.
  void S_Mjs(Integer mjs, Double mw, Double mh, Double md, Integer col, Integer mode);
  // Mbs code: "cc" and mbs; outside 0 to 8 it sends 0.
  void S_Mbs(Integer mbs);
  // Font: "cn", a double quote, "$" and the name; an empty name or "<>" takes
  // the host's current font (CurFont). Compared exactly with the last one sent.
  void S_Font(const string& fnt);
  // Point colour of the points and marks that follow: "pn" and col (mode 1:
  // through the colour map of S_Col). No range check.
  void S_PCol(Integer col, Integer mode);
  // Solid colour as an RGB value: "lc10 " and col; outside 0 to 16777215 it
  // sends 0. Sent again after any plain colour (S_Col), and it makes the current
  // colour 10.
  void S_SCol(Integer col);
  // S_SCol of r + g * 256 + b * 65536, each part outside 0 to 255 taken as 0.
  void S_SColRGB(Integer r, Integer g, Integer b);
  // Attribute flags of the next entity: "z1" to "z5" for bits 1, 2, 4, 8, 16 of
  // att, in this order; bit 16 excludes bit 8 ("z5" without "z4"); other bits
  // ignored. Never suppressed: send them before every entity that carries them.
  void S_Attr(Integer att);
  // The same from five flags: at1 to at5 for "z1" to "z5" (at5 excludes at4).
  void S_Attr(Boolean at1, Boolean at2, Boolean at3, Boolean at4, Boolean at5);
  // The same with non-zero for a flag that is set.
  void S_Attr(Integer at1, Integer at2, Integer at3, Integer at4, Integer at5);

  // Polyline, point, mark, circle and arc commands. None remembers what it sent.

  // "pl": the segment lines up to the next "#" form one polyline.
  void S_PLineStart();
  // "#": closes a polyline (and a dimension).
  void S_PLineEnd();
  // Empties the polyline buffer.
  void S_PLineReset();
  // Adds one segment to the polyline buffer; nothing is sent, nothing tested.
  void S_PLineSet(Double px1, Double py1, Double px2, Double py2);
  // Sends the buffered segments through S_Line: one segment alone, two or more
  // between "pl" and "#". The buffer stays: call S_PLineReset to begin anew.
  void S_PLine();
  // A point at (x, y): "pt " and x, y; coloured by S_PCol.
  void S_Ten(Double x, Double y);
  // A mark: "pt " and x, y, bai (size factor; near zero sends 1), ang (angle),
  // cod (mark code; outside -7 to 11 sends -3).
  void S_Mark(Double x, Double y, Double bai, Double ang, Integer cod);
  // A circle: "ci " and centre and radius; nothing for r <= 1e-10.
  void S_Circle(Double x, Double y, Double r);
  // An arc: "ci " and centre, radius r, start and end angle sa, ea, h and ka,
  // passed as given (no normalising); nothing for r <= 1e-10 or |h| <= 1e-10.
  void S_Arc(Double x, Double y, Double r, Double sa, Double ea, Double h, Double ka);

  // Text and dimension commands. The text's type, Mbs code and font are sent
  // before by S_Mjs, S_Mbs and S_Font.

  // A text m at (x1, y1) with the direction vector (x2, y2), kind no: 1 "cv",
  // 2 "cs", 3 "cr", 4 "co", 5 "cp", 6 "ct", 7 "ck", 8 "cz", 9 "c2", any other
  // "ch". Nothing when |x2| and |y2| are both at most 1e-10, or when m holds
  // nothing but blanks and control characters. The text is sent as given, blanks
  // kept; a line break in it becomes a blank, since the file has no escape.
  void S_Text(Integer no, Double x1, Double y1, Double x2, Double y2, const string& m);
  // A dimension: its line from (lx1, ly1) to (lx2, ly2) and its text m at (tx1,
  // ty1) with direction (tx2, ty2), as "msg", the line, and a "cs" text. A blank m
  // is replaced by the measured length, rounded to ten decimals; a length beyond
  // the largest double has no measure, and the text stays empty. Nothing when
  // the line is shorter than 1e-10 in both directions or |tx2| and |ty2| are
  // both at most 1e-10.
  void S_Dim(Double lx1, Double ly1, Double lx2, Double ly2, Double tx1, Double ty1, Double tx2,
             Double ty2, const string& m);

  // Solid fill commands, filled with the current colour (S_Col, or an RGB
  // colour by S_SCol). Two points coincide when they differ by less than 1e-10
  // in x and in y.

  // A solid of two points: "sl " and P1, P2; nothing when they coincide.
  void S_Solid2(Double x1, Double y1, Double x2, Double y2);
  // A solid of three points: nothing when any two coincide.
  void S_Solid3(Double x1, Double y1, Double x2, Double y2, Double x3, Double y3);
  // A solid of four points; two coinciding neighbours make it the solid of the
  // other three (S_Solid3), coinciding opposite corners send nothing.
  void S_Solid4(Double x1, Double y1, Double x2, Double y2, Double x3, Double y3, Double x4,
                Double y4);
  // A circular solid ("sc "): centre, radius r, h, ka, sa, da and cod; nothing
  // for r <= 1e-10, |h| <= 1e-10 or a cod other than 100, 5, 0, -1.
  void S_SolidC(Double x, Double y, Double r, Double h, Double ka, Double sa, Double da,
                Integer cod);
  // The same as "se "; cod must be 100 or 0.
  void S_SolidD(Double x, Double y, Double r, Double h, Double ka, Double sa, Double da,
                Integer cod);
  // A circular solid with the inner radius ri ("so "); nothing for r <= 1e-10,
  // ri <= 1e-10, ri >= r - 1e-10 or |h| <= 1e-10.
  void S_SolidO(Double x, Double y, Double r, Double h, Double ka, Double sa, Double da, Double ri);
  // The same as "sg ".
  void S_SolidG(Double x, Double y, Double r, Double h, Double ka, Double sa, Double da, Double ri);

  // In-memory entity builders. They write no line: they add entities to the
  // store after the loaded ones, which S_EntAll and S_EntAllp then send like
  // loaded ones. The setters share their state with the commands: a setter
  // changes what the next command suppresses, and a command what the next
  // entity is stamped with.

  // The layer group, any value, for the entities that follow.
  void A_LGrp(Integer lgrp);
  // The layer, any value.
  void A_Lay(Integer lay);
  // The colour code (mode 1: through the colour map of S_Col); aCol its RGB value.
  void A_Col(Integer col, Integer mode);
  // The line-type code (mode 1: through the map of S_Ltp).
  void A_Ltp(Integer ltp, Integer mode);
  // The line width: -1 takes CurWid; outside 0 to 30000 gives 0.
  void A_Wid(Integer wid);
  // The text type and free size, as S_Mjs takes them (a type outside 0 to 10
  // takes the host's current one); aCol the RGB value of col.
  void A_Mjs(Integer mjs, Double mw, Double mh, Double md, Integer col, Integer mode);
  // The Mbs code; outside 0 to 8 gives 0.
  void A_Mbs(Integer mbs);
  // The font; empty or "<>" takes CurFont.
  void A_Font(const string& fnt);
  // The point colour (mode 1: through the colour map); aCol its RGB value.
  void A_PCol(Integer col, Integer mode);
  // The solid RGB colour; outside 0 to 16777215 gives 0; aSCol the same. It
  // counts only for solids added while the colour code is 10 (A_Col(10, 0)).
  void A_SCol(Integer col);
  // A_SCol of r + g * 256 + b * 65536, each part outside 0 to 255 taken as 0.
  void A_SColRGB(Integer r, Integer g, Integer b);
  // The flag bits 1, 2, 4, 8, 16 of the next entities; bit 16 excludes bit 8.
  void A_Attr(Integer att);
  // Each adder below drops degenerate input silently, by the rules of its S_
  // command unless its comment says otherwise.
  // A line; refused when its ends coincide.
  void A_Line(Double ax1, Double ay1, Double ax2, Double ay2);
  // A circle; refused for ar <= 1e-10.
  void A_Circle(Double ax, Double ay, Double ar);
  // An arc; refused for ar <= 1e-10; an ah near zero is stored as 1.
  void A_Arc(Double ax, Double ay, Double ar, Double asa, Double aea, Double ah, Double aka);
  // A text (kind ano, 0 outside 0 to 9) with the current type, Mbs code and font;
  // refused as S_Text refuses.
  void A_Text(Integer ano, Double ax1, Double ay1, Double ax2, Double ay2, const string& am);
  // A point in the point colour.
  void A_Ten(Double ax, Double ay);
  // A mark in the point colour; abai near zero stored as 1, acod outside -7 to 11
  // as -3.
  void A_Mark(Double ax, Double ay, Double abai, Double aang, Integer acod);
  // A dimension, refused and with its text as S_Dim.
  void A_Dim(Double lx1, Double ly1, Double lx2, Double ly2, Double tx1, Double ty1, Double tx2,
             Double ty2, const string& m);
  // Solids with the current solid colour, refused and reduced as the S_Solid
  // commands (A_Solid4 may add a three-point solid).
  void A_Solid2(Double ax1, Double ay1, Double ax2, Double ay2);
  void A_Solid3(Double ax1, Double ay1, Double ax2, Double ay2, Double ax3, Double ay3);
  void A_Solid4(Double ax1, Double ay1, Double ax2, Double ay2, Double ax3, Double ay3, Double ax4,
                Double ay4);
  void A_SolidC(Double ax, Double ay, Double ar, Double ah, Double aka, Double asa, Double ada,
                Integer acod);
  void A_SolidD(Double ax, Double ay, Double ar, Double ah, Double aka, Double asa, Double ada,
                Integer acod);
  void A_SolidO(Double ax, Double ay, Double ar, Double ah, Double aka, Double asa, Double ada,
                Double ari);
  void A_SolidG(Double ax, Double ay, Double ar, Double ah, Double aka, Double asa, Double ada,
                Double ari);

  // Re-emitting the store: every entity in drawing order through the commands
  // above, each with its own attributes except those replaced. a1 layer group
  // and a2 layer (any value outside 0 to 15 keeps the entity's); a3 colour
  // (points and marks: point colour; solids: 10 switches to the RGB value a8),
  // a4 line type, a5 width, a6 text colour (a text then goes out as free size
  // type 0), a7 Mbs code: exactly -1 keeps the entity's own, any other value is
  // sent as a host code. Block insertions are never sent (NotReemitted counts
  // them). "bz" comes first when Zusun is set; CurLGrp and CurLay are sent
  // last. The Escape key, asked at every 100th entity, stops the run and
  // empties the whole command buffer (what was there before included); the
  // last two lines still follow. The defaults keep everything: S_EntAllp()
  // writes the selection back as it was.

  // Every entity, each segment as a lone line.
  void S_EntAll(Integer a1 = -1, Integer a2 = -1, Integer a3 = -1, Integer a4 = -1,
                Integer a5 = -1, Integer a6 = -1, Integer a7 = -1, Integer a8 = 0);
  // The same, but the segments read inside polylines are sent afterwards, one
  // "pl" ... "#" block per polyline number.
  void S_EntAllp(Integer a1 = -1, Integer a2 = -1, Integer a3 = -1, Integer a4 = -1,
                 Integer a5 = -1, Integer a6 = -1, Integer a7 = -1, Integer a8 = 0);
  // The block insertions of the selection that the last S_EntAll or S_EntAllp
  // (through a transform too: jww::S_EntAll, jww::S_EntAllp) could not write
  // back: the entries of the drawing order it went through (all of them,
  // unless Escape stopped it) that name a block insertion in use. No command
  // writes one, so a host that replaces the selection with what comes back
  // loses them; jww::Run and RunTool say so. 0 before the first re-emission and
  // after DataInit; each re-emission counts anew.
  Integer NotReemitted() const { return lastNotReemitted_; }

 private:
  void ReadTempLine(std::u16string_view line);
  Integer ConvCol(Integer col);
  Integer ConvLtp(Integer ltp);
  void AddEntNo(Integer yn, Integer no);
  void SetEntAttr(TJwwEntAttr& a);
  // Adding one entity, for the reader and the builders alike: the drawing-order
  // entry, the grown array and the new record stamped with the current attributes.
  template <class T>
  T& AddEntity(EntKind kind, Integer& count, LargeArray<T>& a);
  // A text record's fields after its attributes, from the current text settings.
  // A text type outside 0..10 stands for the host's current one, and for its free
  // size and colour when that is a free size (S_Mjs and A_Mjs alike).
  void TakeHostTextType(Integer& mjs, Double& mw, Double& mh, Double& md, Integer& col) const;
  // Solids with the current solid colour, for the reader and the builders alike;
  // each caller has already applied its own corner rules.
  void AddSolid2(Double x1, Double y1, Double x2, Double y2);
  void AddSolid3(Double x1, Double y1, Double x2, Double y2, Double x3, Double y3);
  void AddSolid4(Double x1, Double y1, Double x2, Double y2, Double x3, Double y3, Double x4,
                 Double y4);
  template <class T>
  T& AddCircularSolid(EntKind kind, Integer& count, LargeArray<T>& a, Double cx, Double cy,
                      Double cr, Double he, Double ka, Double sa, Double da);
  void FillTextRecord(TJwwEntText& t, Integer no, Double x1, Double y1, Double x2, Double y2,
                      string st) const;
  Integer ColRGB(Integer code);

  // Helpers of each concern, defined beside its operations; nested so that they
  // reach the private state without widening the public interface.
  struct Reading;
  struct Emitting;

  template <class T, class Alloc>
  static std::span<T> Counted(std::vector<T, Alloc>& a, Integer n) {
    return {a.data(), n < 0 ? 0 : std::min(static_cast<std::size_t>(n), a.size())};
  }
  template <class T, class Alloc>
  static std::span<const T> Counted(const std::vector<T, Alloc>& a, Integer n) {
    return {a.data(), n < 0 ? 0 : std::min(static_cast<std::size_t>(n), a.size())};
  }

  // Read access for the exchange program, and the tests' access to the
  // private state.
  friend struct detail::ProgramAccess;
  friend struct TJGdataProbe;
  // The re-emission through a transform (exchange/JwwTransform.h).
  friend struct detail::Reemission;
};

}  // namespace jww

// The class of the host's interface under its own name.
using jww::TJGdata;
