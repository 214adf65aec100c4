/*
 * Maps anchor names and IDs to the objects they name in a sorted, case-sensitive list, and keeps
 * namesOf_, a reverse index from each object to its names, in step through Replace, PutObject and
 * Delete. AddObject leaves a taken name with its first object unless the name is in reserved_,
 * which AddPlaceHolder fills and EndElement empties. RemoveObject uses the reverse index to drop
 * an object's names, and FreeOwned deletes only the TChPosObj anchors that AddChPosObject creates.
 */
#include "html/id_name_list.h"

#include <algorithm>

namespace lark {

TIDNameList::TIDNameList(TTextPositionLocator* ownerList) : OwnerList(ownerList) {
  SetCaseSensitive(true);
  SetSorted(true);
}

TIDNameList::~TIDNameList() { Clear(); }

int TIDNameList::AddObject(const std::string& name, TObject* object) {
  int index = 0;
  // A reserved name falls through, so the element being read can take it over from its
  // placeholder.
  if (Find(name, index) && !IsReserved(name)) return index;
  index = Replace(name, object);
  namesOf_.push_back({name, object});
  return index;
}

void TIDNameList::AddChPosObject(const std::string& name, std::int32_t pos) {
  // The list's own anchors never leave the document on their own, so they
  // need no place in the index of names by object.
  int index = 0;
  if (!Find(name, index)) Replace(name, new TChPosObj(pos, OwnerList));
}

void TIDNameList::AddIDOf(const TAttributeList& attributes, TObject* object) {
  const TAttribute* id = attributes.Find(IDSy);
  if (id && !id->Name.empty()) AddObject(id->Name, object);
}

void TIDNameList::AddPlaceHolder(const std::string& name, TObject* object) {
  int index = 0;
  if (Find(name, index) && !IsReserved(name)) return;  // an earlier element's
  reserved_.push_back(name);
  if (object) AddObject(name, object);
}

bool TIDNameList::IsReserved(const std::string& name) const {
  return std::find(reserved_.begin(), reserved_.end(), name) != reserved_.end();
}

int TIDNameList::Replace(const std::string& name, TObject* object) {
  int index = 0;
  if (Find(name, index)) {
    // The old object is read before Delete, which also drops its reverse entry; it is freed only
    // afterwards, and only if the list owns it.
    TObject* old = Objects(index);
    Delete(index);
    FreeOwned(old);
  }
  InsertFound(index, name, object);  // where the name was, or where it goes
  return index;
}

void TIDNameList::PutObject(int index, TObject* object) {
  const std::string& name = At(index);
  // The old object's entry for this name leaves the reverse index; the old object itself is not
  // freed here.
  ForgetName(Objects(index), name);
  TStringList::PutObject(index, object);
  namesOf_.push_back({name, object});
}

void TIDNameList::Delete(int index) {
  ForgetName(Objects(index), At(index));
  TStringList::Delete(index);
}

void TIDNameList::Clear() {
  for (int i = 0; i < Count(); ++i) FreeOwned(Objects(i));
  namesOf_.clear();
  reserved_.clear();
  TStringList::Clear();
}

void TIDNameList::RemoveObject(const TObject* object) {
  if (namesOf_.empty()) return;
  std::vector<std::string> names;
  namesOf_.ForEachOf(object, [&](const auto& entry) { names.push_back(entry.first); });
  // The names are gathered first because Remove erases the entries they come from.
  if (names.empty()) return;
  namesOf_.Remove(object);
  for (const std::string& name : names) {
    int index = 0;
    // The base Delete skips ForgetName, since the reverse entries are already gone; a name that
    // now points to another object is left alone.
    if (Find(name, index) && Objects(index) == object) TStringList::Delete(index);
  }
}

void TIDNameList::ForgetName(const TObject* object, const std::string& name) {
  namesOf_.RemoveOneOf(object, [&](const auto& entry) { return entry.first == name; });
}

void TIDNameList::FreeOwned(TObject* object) {
  // Only the character-position anchors are this list's own.
  delete dynamic_cast<TChPosObj*>(object);
}

}  // namespace lark
