#include "Columns.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "exchange/LargeArray.h"
#include "Values.h"

namespace jww {

namespace pyjww {

namespace {

// A column of numbers: one block that a memoryview shows, read-only. A large
// column takes a large block of its own, as the drawing's own arrays do, which
// goes back to the system whole when the column is freed.
struct NumbersObject {
  PyObject_HEAD
  void* data;
  Py_ssize_t bytes;
  Py_ssize_t count;
  Py_ssize_t itemsize;
  char format[2];
};

PyTypeObject* gNumbersType = nullptr;

// The drawing's own allocator: a large column is a block of its own, given back
// to the system whole.
using BlockAllocator = detail::LargeBlockAllocator<std::byte>;
std::size_t AllocatedBytes(Py_ssize_t bytes) { return bytes > 0 ? static_cast<std::size_t>(bytes) : 1; }

void NumbersDealloc(PyObject* self) {
  auto* o = reinterpret_cast<NumbersObject*>(self);
  if (o->data) BlockAllocator().deallocate(static_cast<std::byte*>(o->data), AllocatedBytes(o->bytes));
  PyTypeObject* type = Py_TYPE(self);
  type->tp_free(self);
  Py_DECREF(type);
}

int NumbersGetBuffer(PyObject* self, Py_buffer* view, int flags) {
  auto* o = reinterpret_cast<NumbersObject*>(self);
  if (flags & PyBUF_WRITABLE) {
    PyErr_SetString(PyExc_BufferError, "a column is read-only");
    view->obj = nullptr;
    return -1;
  }
  view->obj = Py_NewRef(self);
  view->buf = o->data;
  view->len = o->bytes;
  view->readonly = 1;
  view->itemsize = o->itemsize;
  view->format = (flags & PyBUF_FORMAT) ? o->format : nullptr;
  view->ndim = 1;
  view->shape = (flags & PyBUF_ND) ? &o->count : nullptr;
  view->strides = (flags & PyBUF_STRIDES) == PyBUF_STRIDES ? &o->itemsize : nullptr;
  view->suboffsets = nullptr;
  view->internal = nullptr;
  return 0;
}

bool MakeNumbersType() {
  if (gNumbersType) return true;
  PyType_Slot slots[] = {
      {Py_tp_dealloc, reinterpret_cast<void*>(NumbersDealloc)},
      {Py_bf_getbuffer, reinterpret_cast<void*>(NumbersGetBuffer)},
      {Py_tp_doc, const_cast<char*>("The numbers of a column, shown by a memoryview.")},
      {0, nullptr},
  };
  PyType_Spec desc{"jwwgaibu.ColumnNumbers", static_cast<int>(sizeof(NumbersObject)), 0,
                   Py_TPFLAGS_DEFAULT, slots};
  gNumbersType = reinterpret_cast<PyTypeObject*>(PyType_FromSpec(&desc));
  return gNumbersType != nullptr;
}

// A block for count numbers of the format ('i' or 'd'); null with MemoryError set.
PyObject* NewNumbers(char format, Py_ssize_t count, Py_ssize_t itemsize) {
  if (!MakeNumbersType()) return nullptr;
  auto* o = PyObject_New(NumbersObject, gNumbersType);
  if (!o) return nullptr;
  o->bytes = count * itemsize;
  o->count = count;
  o->itemsize = itemsize;
  o->format[0] = format;
  o->format[1] = '\0';
  try {
    o->data = BlockAllocator().allocate(AllocatedBytes(o->bytes));
  } catch (const std::bad_alloc&) {
    o->data = nullptr;
  }
  if (!o->data) {
    o->bytes = 0;  // nothing to give back
    Py_DECREF(o);
    return PyErr_NoMemory();
  }
  return reinterpret_cast<PyObject*>(o);
}

// A field that holds a value, by its place in the record.
struct Leaf {
  std::string path;
  FieldKind kind;
  std::size_t offset;
};

// Where each field lies is the same in every record of a type; it is measured
// once on a default record.
class Layout {
 public:
  explicit Layout(const RecordSpec& desc)
      : desc_(desc), scratch_(new std::max_align_t[desc.size / sizeof(std::max_align_t) + 1]) {
    desc.construct(scratch_.get());
  }
  ~Layout() { desc_.destroy(scratch_.get()); }
  Layout(const Layout&) = delete;
  Layout& operator=(const Layout&) = delete;

  // The leaf the path names; false with ValueError set when there is none.
  bool Find(const std::string& path, Leaf& leaf) const {
    const RecordSpec* within = &desc_;
    void* at = scratch_.get();
    for (std::size_t start = 0; within;) {
      const std::size_t dot = path.find('.', start);
      const std::string name = path.substr(start, dot == std::string::npos ? dot : dot - start);
      const FieldSpec* found = nullptr;
      for (const FieldSpec& f : within->fields)
        if (name == f.name) found = &f;
      if (!found) break;
      at = found->At(at);
      within = found->kind == FieldKind::Record ? found->record : nullptr;
      if (dot == std::string::npos) {
        if (within) break;  // a whole record is no value
        leaf = {path, found->kind, Offset(at)};
        return true;
      }
      start = dot + 1;
    }
    PyErr_Format(PyExc_ValueError, "%s has no field %s that holds a value", desc_.name,
                 path.c_str());
    return false;
  }

  // Every leaf, in declared order, nested records' fields in their place.
  std::vector<Leaf> All() const {
    std::vector<Leaf> leaves;
    AddLeaves(desc_, scratch_.get(), "", leaves);
    return leaves;
  }

 private:
  std::size_t Offset(void* at) const {
    return static_cast<std::size_t>(static_cast<char*>(at) - reinterpret_cast<char*>(scratch_.get()));
  }

  void AddLeaves(const RecordSpec& s, void* record, const std::string& prefix,
                 std::vector<Leaf>& leaves) const {
    for (const FieldSpec& f : s.fields) {
      void* at = f.At(record);
      if (f.kind == FieldKind::Record)
        AddLeaves(*f.record, at, prefix + f.name + ".", leaves);
      else
        leaves.push_back({prefix + f.name, f.kind, Offset(at)});
    }
  }

  const RecordSpec& desc_;
  std::unique_ptr<std::max_align_t[]> scratch_;
};

// The column of one leaf while it is filled: numbers into a buffer, objects
// into a list.
class ColumnBuilder {
 public:
  ColumnBuilder(const Leaf& leaf, Py_ssize_t n) : leaf_(leaf) {
    if (IsNumber())
      object_ = NewNumbers(leaf.kind == FieldKind::Integer ? 'i' : 'd', n,
                           static_cast<Py_ssize_t>(NumberSize()));
    else
      object_ = PyList_New(n);
  }
  ~ColumnBuilder() { Py_XDECREF(object_); }
  ColumnBuilder(const ColumnBuilder&) = delete;
  ColumnBuilder& operator=(const ColumnBuilder&) = delete;
  ColumnBuilder(ColumnBuilder&& o) noexcept : leaf_(o.leaf_), object_(o.object_) {
    o.object_ = nullptr;
  }

  bool Ready() const { return object_ != nullptr; }

  // Takes the field of the records from..to (exclusive), the first of them at
  // record, each size bytes further on; false with a Python error set.
  bool Take(const char* record, std::size_t size, Py_ssize_t from, Py_ssize_t to) {
    const char* at = record + leaf_.offset;
    switch (leaf_.kind) {
      case FieldKind::Integer:
        return Copy<Integer>(at, size, from, to);
      case FieldKind::Real:
        return Copy<Double>(at, size, from, to);
      case FieldKind::Boolean:
        return Put<Boolean>(at, size, from, to);
      case FieldKind::Text:
        return Put<string>(at, size, from, to);
      case FieldKind::Record:
        break;
    }
    return false;
  }

  // The finished column, a new reference; null with a Python error set.
  PyObject* Finish() {
    if (!IsNumber()) return std::exchange(object_, nullptr);
    return PyMemoryView_FromObject(object_);  // the numbers as they were written
  }

 private:
  bool IsNumber() const { return leaf_.kind == FieldKind::Integer || leaf_.kind == FieldKind::Real; }
  std::size_t NumberSize() const {
    return leaf_.kind == FieldKind::Integer ? sizeof(Integer) : sizeof(Double);
  }
  template <class T>
  bool Copy(const char* at, std::size_t size, Py_ssize_t from, Py_ssize_t to) {
    static_assert(sizeof(int) == sizeof(Integer), "format 'i' holds an Integer");
    T* out = static_cast<T*>(reinterpret_cast<NumbersObject*>(object_)->data);
    for (Py_ssize_t i = from; i < to; ++i, at += size) std::memcpy(&out[i], at, sizeof(T));
    return true;
  }

  template <class T>
  bool Put(const char* at, std::size_t size, Py_ssize_t from, Py_ssize_t to) {
    for (Py_ssize_t i = from; i < to; ++i, at += size) {
      PyObject* v = ToPython(*reinterpret_cast<const T*>(at));
      if (!v) return false;
      PyList_SET_ITEM(object_, i, v);
    }
    return true;
  }

  const Leaf& leaf_;
  PyObject* object_;
};

// The columns of the leaves. The records are taken a block at a time, each
// column in turn, so that a block read once serves every column from the cache.
bool Fill(const std::vector<Leaf>& leaves, std::size_t size, const void* first, Py_ssize_t n,
          std::vector<ColumnBuilder>& columns) {
  for (const Leaf& leaf : leaves) {
    columns.emplace_back(leaf, n);
    if (!columns.back().Ready()) return false;
  }
  constexpr Py_ssize_t kBlock = 256;
  for (Py_ssize_t from = 0; from < n; from += kBlock) {
    const Py_ssize_t to = std::min(n, from + kBlock);
    const char* block = static_cast<const char*>(first) + static_cast<std::size_t>(from) * size;
    for (ColumnBuilder& c : columns)
      if (!c.Take(block, size, from, to)) return false;
  }
  return true;
}

}  // namespace

PyObject* Column(const RecordSpec& desc, PyObject* path, const void* first, Py_ssize_t n) {
  const char* text = PyUnicode_Check(path) ? PyUnicode_AsUTF8(path) : nullptr;
  if (!text) {
    if (!PyErr_Occurred()) PyErr_SetString(PyExc_TypeError, "column() takes a field path, a str");
    return nullptr;
  }
  const Layout layout(desc);
  std::vector<Leaf> leaves(1);
  if (!layout.Find(text, leaves[0])) return nullptr;
  std::vector<ColumnBuilder> columns;
  columns.reserve(1);
  return Fill(leaves, desc.size, first, n, columns) ? columns[0].Finish() : nullptr;
}

PyObject* Columns(const RecordSpec& desc, const void* first, Py_ssize_t n) {
  const std::vector<Leaf> leaves = Layout(desc).All();
  std::vector<ColumnBuilder> columns;
  columns.reserve(leaves.size());
  if (!Fill(leaves, desc.size, first, n, columns)) return nullptr;
  PyObject* dict = PyDict_New();
  for (std::size_t k = 0; dict && k < leaves.size(); ++k) {
    PyObject* column = columns[k].Finish();
    if (!column || PyDict_SetItemString(dict, leaves[k].path.c_str(), column) < 0) Py_CLEAR(dict);
    Py_XDECREF(column);
  }
  return dict;
}

}  // namespace pyjww

}  // namespace jww
