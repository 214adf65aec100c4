#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "html/attribute_list.h"
#include "html/id_object.h"
#include "html/ref_list.h"
#include "platform/core/string_list.h"

namespace lark {

// A document's anchor names and IDs, sorted and compared exactly (a
// fragment "#index-pwd" does not reach "index-PWD", as in browsers), each
// with the object it names. A name given twice names its first element. The list owns only the character-
// position anchors it made itself; every other object belongs to a section.
// Beside the sorted names it keeps, per object of the document, the names
// that point to it, so that an object leaving the document is taken out in
// O(its names x log n).
class TIDNameList : public TStringList {
 public:
  explicit TIDNameList(TTextPositionLocator* ownerList);
  ~TIDNameList() override;

  // A name already present keeps its object, unless the element being read
  // reserved it (AddPlaceHolder).
  int AddObject(const std::string& name, TObject* object) override;
  void AddChPosObject(const std::string& name, std::int32_t pos);
  // Registers the ID as written (not lower-cased as for style lookups).
  void AddIDOf(const TAttributeList& attributes, TObject* object);
  // Reserves a name not yet taken for the element being read, naming
  // `object` (its place in the text, or nothing yet) until the element's
  // own objects (block, section, image, control) take the name over.
  void AddPlaceHolder(const std::string& name, TObject* object);
  // The element is read: its names stay with what holds them now.
  void EndElement() { reserved_.clear(); }
  void PutObject(int index, TObject* object) override;
  void Delete(int index) override;
  void Clear() override;
  // Takes out every name that points to `object` (which is not freed).
  void RemoveObject(const TObject* object);

  TTextPositionLocator* const OwnerList;  // not owned

 private:
  // Puts name -> object in the sorted names, replacing the name's old entry.
  int Replace(const std::string& name, TObject* object);
  [[nodiscard]] bool IsReserved(const std::string& name) const;
  void FreeOwned(TObject* object);
  void ForgetName(const TObject* object, const std::string& name);

  TRefList<std::pair<std::string, TObject*>> namesOf_;
  std::vector<std::string> reserved_;  // by the element being read
};

}  // namespace lark
